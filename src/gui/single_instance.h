// SingleInstanceLock: lets one copy of the window run per user; a second copy finds the lock taken and ends.
#pragma once

#include <memory>

#include <QLockFile>
#include <QString>

namespace zomera::gui {

class SingleInstanceLock {
  public:
    static constexpr const char* kName = "Korrin GOLF";

    // Tries once, without waiting, to take the lock file kName + ".lock" in `directory` (empty: the user's runtime
    // directory, else the temporary directory). A lock left by a copy that crashed is found stale (its process
    // is gone) and taken over. Held until the object goes.
    explicit SingleInstanceLock(const QString& directory = {});

    bool Acquired() const { return acquired_; }

  private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

}  // namespace zomera::gui

// SingleInstanceLock: lets one copy of the window run per user; a second copy finds the lock taken and ends.
#pragma once

#include <memory>

#include <QLockFile>
#include <QString>

namespace zomera::gui {

class SingleInstanceLock {
  public:
    static constexpr const char* kName = "Korrin GOLF";

    enum class Outcome {
        Acquired,    // this copy holds the lock
        HeldByPeer,  // another living copy of this user holds it: this copy ends silently
        Unavailable  // no lock can be made here (folder missing or not writable): Problem() says why
    };

    // Tries once, without waiting, to take the lock file in `directory` (empty: the user's runtime directory;
    // without one, the temporary directory with the user id in the file name, so users never share a lock).
    // A lock file that names no living process (a crashed copy's, or an empty or garbled one) is taken over.
    // Held until the object goes.
    explicit SingleInstanceLock(const QString& directory = {});

    Outcome Result() const { return outcome_; }
    bool Acquired() const { return outcome_ == Outcome::Acquired; }
    // Why no lock could be made, for one line on stderr; empty otherwise.
    const QString& Problem() const { return problem_; }
    QString FilePath() const { return path_; }

  private:
    bool OwnerIsGone() const;

    std::unique_ptr<QLockFile> lock_;
    QString path_;
    Outcome outcome_ = Outcome::Unavailable;
    QString problem_;
};

}  // namespace zomera::gui

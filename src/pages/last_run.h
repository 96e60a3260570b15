// LastRun: how a page's last run ended, kept for whoever looks after it (the tests, a log): the pages stay silent
// where the watch's users know them silent, so the reason is kept here.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/common/result.h"

namespace zomera::pages {

struct LastRun {
    bool finished = false;             // ended with its success text
    std::string failure;               // why it did not
    std::vector<std::string> dropped;  // parts left out of an otherwise finished run
};

// Written by the page's worker or the window thread, read by anyone.
class LastRunRecord {
  public:
    void Record(LastRun run) {
        std::lock_guard lock(mutex_);
        run_ = std::move(run);
    }
    void Record(const Status& status) {
        Record(status ? LastRun{true, {}, {}} : LastRun{false, status.error().detail, {}});
    }
    void Fail(std::string why) { Record(LastRun{false, std::move(why), {}}); }
    LastRun Get() const {
        std::lock_guard lock(mutex_);
        return run_;
    }

  private:
    mutable std::mutex mutex_;
    LastRun run_;
};

}  // namespace zomera::pages

// PageContext: what every page operation works with: the link, the connected flag and the host.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "pages/page_host.h"
#include "core/device/device_link.h"

namespace zomera::app {

struct PageContext {
    device::DeviceLink& link;
    std::atomic<int>& connected;  // g_connected in the tool
    PageHost& host;
};

// How the last run of an operation ended, for the command line's exit status and its one line on stderr: the
// pages themselves stay silent where the watch's tool was silent.
struct OperationOutcome {
    bool finished = false;             // ended with its success text
    std::string failure;               // why it did not, also for failures no message box names
    std::vector<std::string> dropped;  // parts left out of an otherwise finished run (plays not written, …)
};

// The outcome, written by the worker and read by whoever waits for it.
class OutcomeRecord {
  public:
    void Reset() { Set({}); }
    void Set(OperationOutcome outcome) {
        std::lock_guard lock(mutex_);
        outcome_ = std::move(outcome);
    }
    void Fail(std::string why) {
        std::lock_guard lock(mutex_);
        outcome_.finished = false;
        outcome_.failure = std::move(why);
    }
    void Finish() {
        std::lock_guard lock(mutex_);
        outcome_.finished = true;
    }
    void Drop(std::string part) {
        std::lock_guard lock(mutex_);
        outcome_.dropped.push_back(std::move(part));
    }
    OperationOutcome Get() const {
        std::lock_guard lock(mutex_);
        return outcome_;
    }

  private:
    mutable std::mutex mutex_;
    OperationOutcome outcome_;
};

}  // namespace zomera::app

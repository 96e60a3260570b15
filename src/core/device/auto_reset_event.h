// AutoResetEvent: a signal that wakes one wait and then clears itself, over a condition variable.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace zomera::device {

class AutoResetEvent {
  public:
    void Signal() {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        changed_.notify_one();
    }

    // Waits until signalled (then clears the signal and returns true), the limit passes, or a stop is requested.
    template <class Rep, class Period>
    bool WaitFor(std::chrono::duration<Rep, Period> limit, std::stop_token stop = {}) {
        std::unique_lock lock(mutex_);
        const bool signalled = changed_.wait_for(lock, stop, limit, [this] { return signalled_; });
        signalled_ = false;
        return signalled;
    }

  private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool signalled_ = false;
};

}  // namespace zomera::device

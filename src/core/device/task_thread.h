// TaskThread: one thread that runs posted tasks in order; stands in for the window thread where there is no window.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zomera::device {

class TaskThread {
  public:
    TaskThread();
    // Runs the tasks already posted, then joins.
    ~TaskThread();

    // Queues `task`; safe from any thread, also while stopping (the task is then dropped).
    void Post(std::function<void()> task);

  private:
    void Run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<std::function<void()>> tasks_;
    bool accepting_ = true;
    std::jthread thread_;
};

}  // namespace zomera::device

// The task thread's queue and loop.
#include "core/device/task_thread.h"

namespace zomera::device {

// The thread starts here and enters Run at once; thread_ is the last member declared, so the
// mutex, condition and queue already exist when it starts.
TaskThread::TaskThread() : thread_([this](std::stop_token stop) { Run(stop); }) {}

TaskThread::~TaskThread() {
    {
        std::lock_guard lock(mutex_);
        // Cleared under the lock before the stop request, so a Post that races with destruction
        // drops its task instead of queueing it.
        accepting_ = false;
    }
    thread_.request_stop();
    thread_.join();
}

void TaskThread::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (!accepting_) return;
        tasks_.push_back(std::move(task));
    }
    changed_.notify_one();
}

void TaskThread::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, stop, [this] { return !tasks_.empty(); });
        // Waiting with the stop token returns the predicate's value, so the queue is still drained
        // after a stop; only an empty queue ends the loop.
        if (tasks_.empty()) return;  // stop requested and nothing left
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        // The lock is released while the task runs, so the task itself, or another thread, can
        // Post without deadlocking.
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace zomera::device

// WaitUntil: awaits a condition with a deadline instead of sleeping "long enough".
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace zomera::test {

// Polls `condition` every millisecond; true as soon as it holds, false when `limit` passes first.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace zomera::test

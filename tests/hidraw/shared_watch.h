// SharedWatch: the simulated watch behind one or more emulated nodes, locked, so the tests can read what it received.
#pragma once

#include <mutex>

#include "core/sim/watch_peer.h"

namespace zomera::test {

struct SharedWatch {
    SharedWatch(sim::WatchContent content, sim::SimOptions options) : peer(std::move(content), std::move(options)) {}

    // Runs `use` with the peer while holding its lock; `use` must not wait for anything.
    template <class Use>
    auto With(Use use) {
        std::lock_guard lock(mutex);
        return use(peer);
    }

    std::mutex mutex;
    sim::WatchPeer peer;
};

}  // namespace zomera::test

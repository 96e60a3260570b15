// A connected link on the simulated watch.
#include "support/sim_setup.h"

#include <stdexcept>

namespace zomera::test {

sim::WatchContent SimLink::DefaultContent() {
    sim::WatchContent content;
    content.modelIndex = 2;
    content.firmwareVersion = {1, 5, 7};
    return content;
}

SimLink::SimLink(sim::WatchContent content, sim::SimOptions options, std::chrono::milliseconds limit)
    : transport(std::move(content),
                [&] {
                    if (options.lateDelay == sim::SimOptions{}.lateDelay) options.lateDelay = limit + 600ms;
                    return options;
                }()),
      link(transport, limit) {}

sim::SimOptions KeepRequests(std::vector<sim::SimFault> faults) {
    sim::SimOptions options;
    options.keepRequests = true;
    options.faults = std::move(faults);
    return options;
}

}  // namespace zomera::test

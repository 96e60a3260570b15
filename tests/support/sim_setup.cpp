// A connected link on the simulated watch.
#include "support/sim_setup.h"

#include <stdexcept>

#include "support/play_data_builder.h"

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
                    // Only a lateDelay still at its default is replaced, by the limit plus 600 ms,
                    // so late answers arrive after the link has given up; the default 400 ms limit
                    // gives 1000 ms. transport is declared before link, so it is built first and
                    // the link can connect to it.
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

sim::WatchContent OnePointPlays(const std::vector<std::string>& courses) {
    sim::WatchContent content = SimLink::DefaultContent();
    for (std::size_t i = 0; i < courses.size(); ++i) {
        PlayEntryFields point;
        point.time = PackTime(2024, 5, static_cast<int>(i) + 1, 10, 0, 0);
        point.fixMode = 3;
        // Each play records its time, and its bytes are a two-block download: the header with the
        // course name, and one entry in the block at 256.
        content.plays.push_back({point.time, PlayBuilder().Names({courses[i]}).Entry(256, 0, point).Bytes(), {}});
    }
    return content;
}

}  // namespace zomera::test

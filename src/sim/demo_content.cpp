// The demo watch's identity, version and swing parameters.
#include "sim/demo_content.h"

namespace zomera::sim {

WatchContent DemoContent() {
    WatchContent content;
    content.modelIndex = 2;
    content.reportLength = kDefaultReportLength;
    content.firmwareVersion = {1, 5, 7};
    for (std::size_t i = 0; i < content.params.size(); ++i) content.params[i] = static_cast<std::uint8_t>(i * 3);
    return content;
}

}  // namespace zomera::sim

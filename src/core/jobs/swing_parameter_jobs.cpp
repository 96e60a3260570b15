// The swing parameter block's single read and single write.
#include "core/jobs/swing_parameter_jobs.h"

#include <string>
#include <vector>

namespace zomera::jobs {
namespace {

// Why a link cannot carry the block in one payload, or empty when it can. A disconnected link (payload 0) is
// left to the exchange, which names that failure itself.
std::string PayloadTooSmall(std::size_t payloadSize) {
    if (payloadSize == 0 || payloadSize >= logs::kSwingParameterBytes) return {};
    return "the watch's " + std::to_string(payloadSize) + "-byte payload cannot carry the " +
           std::to_string(logs::kSwingParameterBytes) + "-byte parameter block";
}

}  // namespace

Result<logs::SwingParameterBlock> ReadSwingParameters(device::DeviceLink& link) {
    std::vector<std::uint8_t> payload;
    {
        const auto transfer = link.LockTransfer();
        payload.resize(link.PayloadSize());
        if (const std::string tooSmall = PayloadTooSmall(payload.size()); !tooSmall.empty())
            return Error{ErrorKind::Io, tooSmall};
        link.SetCurrentCommand(device::Command::SwingParameterRead);
        if (const Status read = link.ReadBlock(payload, 0); !read) return read.error().WithContext("parameter read");
    }
    const auto block = logs::SwingParameterBlock::FromBytes(payload);
    if (!block) return Error{ErrorKind::BadReply, "parameter read: the reply is shorter than the parameter block"};
    return *block;
}

Status WriteSwingParameters(device::DeviceLink& link, const logs::SwingParameterBlock& block) {
    const auto bytes = block.ToBytes();
    const auto transfer = link.LockTransfer();
    if (const std::string tooSmall = PayloadTooSmall(link.PayloadSize()); !tooSmall.empty())
        return Error{ErrorKind::Io, tooSmall};
    link.SetCurrentCommand(device::Command::SwingParameterWrite);
    if (const Status written = link.WriteBlock(bytes, 0); !written)
        return written.error().WithContext("parameter write");
    return {};
}

}  // namespace zomera::jobs

// The firmware version query: one read of its command.
#include "core/jobs/version_job.h"

#include <algorithm>
#include <vector>

namespace zomera::jobs {
namespace {

// The caller must already hold the transfer lock. The command is set before the read because
// ReadBlock sends whatever command is current.
Result<firmware::FirmwareVersion> ReadLocked(device::DeviceLink& link, std::stop_token stop = {}) {
    // The buffer is never shorter than 7 bytes. With a 4-byte payload it is still 7 long, and the
    // bytes past the reply stay zero from the vector's construction.
    std::vector<std::uint8_t> reply(std::max<std::size_t>(link.PayloadSize(), 7));
    link.SetCurrentCommand(device::Command::FirmwareVersion);
    if (Status read = link.ReadBlock(reply, 0, stop); !read)
        return read.error().WithContext("reading the firmware version");
    return firmware::FirmwareVersionFromPayload(reply);
}

}  // namespace

Result<firmware::FirmwareVersion> ReadFirmwareVersion(device::DeviceLink& link) {
    const auto transfer = link.LockTransfer();
    return ReadLocked(link);
}

Result<firmware::FirmwareVersion> TryReadFirmwareVersion(device::DeviceLink& link, std::stop_token stop) {
    const auto transfer = link.TryLockTransfer();
    // A lock that is not acquired returns at once, before any command is set or read.
    if (!transfer.owns_lock()) return Error{ErrorKind::Cancelled, "another transfer holds the link"};
    return ReadLocked(link, stop);
}

}  // namespace zomera::jobs

// The monitor retries every second; only the first refusal is reported, so the line does not repeat.
#include "core/device/permission_notice_transport.h"

namespace zomera::device {

Result<std::unique_ptr<device::HidDevice>> PermissionNoticeTransport::Open(const std::string& path) {
    auto opened = inner_->Open(path);
    if (!opened && opened.error().kind == ErrorKind::Permission && !noticed_.exchange(true))
        notice_("cannot open " + path + ": " + opened.error().detail);
    return opened;
}

}  // namespace zomera::device

// The swing parameter page: one single read (command 15) or one single write (command 14) of the 114-byte block.
#include "pages/swing_parameter_operation.h"

#include <vector>

#include "pages/page_texts.h"
#include "core/logs/swing_parameter_block.h"

namespace zomera::pages {
namespace {

constexpr std::uint32_t kSetParamCommand = 14;
constexpr std::uint32_t kGetParamCommand = 15;
constexpr const char* kOpenFailedText = "Failed to open parameter file!";
constexpr const char* kSetFailedText = "Failed to set parameter!";
constexpr const char* kSetDoneText = "Set parameter ok!";
constexpr const char* kInfoCaption = "Info";
constexpr const char* kSelectFileTitle = "Select a File";

// Why a link cannot carry the block in one payload, or empty when it can. A disconnected link (payload 0) is
// left to the exchange, which names that failure itself.
std::string PayloadTooSmall(std::size_t payloadSize) {
    if (payloadSize == 0 || payloadSize >= kSwingParameterBytes) return {};
    return "the watch's " + std::to_string(payloadSize) + "-byte payload cannot carry the " +
           std::to_string(kSwingParameterBytes) + "-byte parameter block";
}

}  // namespace

SwingParameterOperation::SwingParameterOperation(app::PageContext context, SwingParameterView& view)
    : context_(context), view_(view) {}

void SwingParameterOperation::OnGetParam() {
    outcome_.Reset();
    device::DeviceLink& link = context_.link;
    std::vector<std::uint8_t> payload;
    {
        // The transfer lock covers the size query, the command and the read, so no other exchange
        // can change the command or the link between them.
        const auto transfer = link.LockTransfer();
        // The buffer takes the link's payload size. The size check below then runs on that same
        // value, and a zero-sized buffer goes on to the read, which reports the failure itself.
        payload.resize(link.PayloadSize());
        if (const std::string tooSmall = PayloadTooSmall(payload.size()); !tooSmall.empty()) {
            outcome_.Fail(tooSmall);
            return;
        }
        link.SetCurrentCommand(kGetParamCommand);
        if (const Status read = link.ReadBlock(payload, 0); !read) {
            outcome_.Fail(read.error().WithContext("parameter read").detail);
            return;
        }
    }
    // Parsing happens after the lock is released, and it fails only when the reply is shorter than
    // the block. On any failure the view keeps its previous text.
    const auto block = SwingParameterBlock::FromBytes(payload);
    if (!block) {
        outcome_.Fail("parameter read: the reply is shorter than the parameter block");
        return;
    }
    view_.SetParameterText(block->DisplayText());
    outcome_.Finish();
}

void SwingParameterOperation::OnSetParam() {
    outcome_.Reset();
    const auto path =
        context_.host.OpenFile(kSelectFileTitle, {{"Param,text(*.txt)", {"*.txt"}}, {"All File(*.*)", {"*"}}});
    // No dialog message distinguishes a cancelled file choice from a failed load. The same
    // open-failed message is shown for both, and only the outcome detail tells them apart.
    if (!path) {
        context_.host.ShowMessage(kOpenFailedText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail("no parameter file chosen");
        return;
    }
    const auto block = LoadSwingParameterFile(*path);
    if (!block) {
        context_.host.ShowMessage(kOpenFailedText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail(block.error().detail);
        return;
    }
    // The record's 114 bytes with byte 79 as 0; the link sends zeros for the rest of the payload.
    const auto bytes = block->ToBytes();
    Status written;
    {
        device::DeviceLink& link = context_.link;
        const auto transfer = link.LockTransfer();
        // The size check and the write share one lock hold, so the size that was checked is the
        // size the write meets. A too-small payload becomes an Io error and goes down the same
        // failure path as a failed write.
        if (const std::string tooSmall = PayloadTooSmall(link.PayloadSize()); !tooSmall.empty()) {
            written = Error{ErrorKind::Io, tooSmall};
        } else {
            link.SetCurrentCommand(kSetParamCommand);
            written = link.WriteBlock(bytes, 0);
        }
    }
    if (!written) {
        context_.host.ShowMessage(kSetFailedText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail(written.error().WithContext("parameter write").detail);
        return;
    }
    // The success message is shown before Finish. The outcome is therefore recorded only after the
    // user has seen either message.
    context_.host.ShowMessage(kSetDoneText, kInfoCaption, app::MessageStyle::Information);
    outcome_.Finish();
}

}  // namespace zomera::pages

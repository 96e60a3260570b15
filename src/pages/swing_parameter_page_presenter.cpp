// The swing parameter page: one read or one write of the parameter block, and the page's messages.
#include "pages/swing_parameter_page_presenter.h"

#include "core/jobs/swing_parameter_jobs.h"
#include "pages/page_texts.h"

namespace zomera::pages {
namespace {

constexpr const char* kOpenFailedText = "Failed to open parameter file!";
constexpr const char* kSetFailedText = "Failed to set parameter!";
constexpr const char* kSetDoneText = "Set parameter ok!";
constexpr const char* kInfoCaption = "Info";
constexpr const char* kSelectFileTitle = "Select a File";

}  // namespace

SwingParameterPagePresenter::SwingParameterPagePresenter(PageContext context, SwingParameterView& view)
    : context_(context), view_(view) {}

void SwingParameterPagePresenter::OnGetParam() {
    // A failed read leaves the view's text unchanged and shows no message box; the error is only
    // recorded in lastRun_.
    const auto block = jobs::ReadSwingParameters(context_.link);
    if (block) view_.SetParameterText(block->DisplayText());
    lastRun_.Record(block ? Status{} : Status{block.error()});
}

void SwingParameterPagePresenter::OnSetParam() {
    const auto path =
        context_.host.OpenFile(kSelectFileTitle, {{"Param,text(*.txt)", {"*.txt"}}, {"All File(*.*)", {"*"}}});
    // A cancelled dialog becomes a Cancelled error, so cancellation and a file that cannot be
    // loaded share one branch, one message and one record.
    const auto block = path
                           ? logs::LoadSwingParameterFile(*path)
                           : Result<logs::SwingParameterBlock>{Error{ErrorKind::Cancelled, "no parameter file chosen"}};
    if (!block) {
        context_.host.ShowMessage(kOpenFailedText, kErrorCaption, MessageKind::Error);
        lastRun_.Record(Status{block.error()});
        return;
    }
    const Status written = jobs::WriteSwingParameters(context_.link, *block);
    // The write shows a message whether it succeeds or fails, unlike the read. Its status is
    // recorded as it is, either way.
    if (written)
        context_.host.ShowMessage(kSetDoneText, kInfoCaption, MessageKind::Information);
    else
        context_.host.ShowMessage(kSetFailedText, kErrorCaption, MessageKind::Error);
    lastRun_.Record(written);
}

}  // namespace zomera::pages

// The recording page host and button view of the page operation tests.
#include "support/test_page_host.h"

namespace zomera::test {
namespace {

// The picture's name as the tests write it in their expected image lists.
std::string NameOf(pages::ButtonImage image) {
    using pages::ButtonImage;
    // There is no default branch, so a compiler can warn when an enumerator is missing; a value
    // outside the enumeration falls through to "?".
    switch (image) {
        case ButtonImage::UploadIdle:
            return "UploadIdle";
        case ButtonImage::UploadHover:
            return "UploadHover";
        case ButtonImage::UploadPressed:
            return "UploadPressed";
        case ButtonImage::UploadOfflineIdle:
            return "UploadOfflineIdle";
        case ButtonImage::UploadOfflineHover:
            return "UploadOfflineHover";
        case ButtonImage::UploadOfflinePressed:
            return "UploadOfflinePressed";
        case ButtonImage::ImportIdle:
            return "ImportIdle";
        case ButtonImage::ImportHover:
            return "ImportHover";
        case ButtonImage::ImportPressed:
            return "ImportPressed";
        case ButtonImage::ImportOfflineIdle:
            return "ImportOfflineIdle";
        case ButtonImage::ImportOfflineHover:
            return "ImportOfflineHover";
        case ButtonImage::ImportOfflinePressed:
            return "ImportOfflinePressed";
    }
    return "?";
}

}  // namespace

// Positions are appended in call order under the lock, so a worker thread can report while the
// test reads them.
void TestPageHost::SetProgress(int position) {
    std::lock_guard lock(mutex_);
    progress_.push_back(position);
}

void TestPageHost::SetProgressText(const std::string& text) {
    std::lock_guard lock(mutex_);
    texts_.push_back(text);
}

void TestPageHost::EnterBusy() {
    std::lock_guard lock(mutex_);
    // busyDepth_ follows nesting and goes back down in LeaveBusy, while busyEnters_ counts every
    // entry and never decreases.
    ++busyDepth_;
    ++busyEnters_;
}

void TestPageHost::LeaveBusy() {
    std::lock_guard lock(mutex_);
    --busyDepth_;
}

bool TestPageHost::IsBusy() const {
    // BusyDepth takes the lock itself, so IsBusy must not be called while mutex_ is held.
    return BusyDepth() > 0;
}

pages::MessageAnswer TestPageHost::ShowMessage(const std::string& text, const std::string& caption,
                                               pages::MessageKind kind) {
    std::lock_guard lock(mutex_);
    messages_.push_back({text, caption, kind});
    // Queued answers are handed out first in, first out, and Ok is returned once the queue is
    // empty; every message is recorded either way.
    if (messageAnswers.empty()) return pages::MessageAnswer::Ok;
    const auto answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<std::string> TestPageHost::OpenFile(const std::string& title,
                                                  const std::vector<pages::FileFilter>& filters) {
    std::lock_guard lock(mutex_);
    dialogTitles_.push_back(title);
    lastFilters_ = filters;
    // The preset answer is returned unchanged, so every open dialog gets the same answer until the
    // test changes it.
    return openFileAnswer;
}

std::optional<std::string> TestPageHost::SaveFile(const std::string& title,
                                                  const std::vector<pages::FileFilter>& filters,
                                                  const std::string& proposedName) {
    std::lock_guard lock(mutex_);
    dialogTitles_.push_back(title);
    lastFilters_ = filters;
    // Only SaveFile sets the proposed name; ChooseFolder records just the title.
    lastProposedName_ = proposedName;
    return saveFileAnswer;
}

std::optional<std::string> TestPageHost::ChooseFolder(const std::string& title) {
    std::lock_guard lock(mutex_);
    dialogTitles_.push_back(title);
    return folderAnswer;
}

void TestPageHost::StartWorker(std::function<void()> work) {
    // An earlier worker is joined first, so at most one runs at a time and a joinable std::thread
    // is never overwritten, which would call std::terminate.
    JoinWorker();
    worker_ = std::thread(std::move(work));
}

void TestPageHost::JoinWorker() {
    if (worker_.joinable()) worker_.join();
}

bool TestPageHost::StartQuery(std::function<void(std::stop_token)> query) {
    // This returns false without starting anything while the host is closing or a query is still
    // running.
    if (closing.load() || querying_.load()) return false;
    // A query that has finished can still hold a joinable thread; it is joined here before query_
    // is replaced.
    JoinQuery();
    querying_.store(true);
    ++queriesStarted_;
    // The jthread passes its own stop token to the query, so request_stop in StopQuery reaches it.
    query_ = std::jthread([this, query = std::move(query)](std::stop_token stop) {
        query(stop);
        // querying_ is cleared only after the query returns, so until then a new StartQuery is
        // refused.
        querying_.store(false);
    });
    return true;
}

void TestPageHost::JoinQuery() {
    if (query_.joinable()) query_.join();
}

void TestPageHost::StopQuery() {
    // StopQuery only asks for the stop and then waits; the query ends only once it checks its
    // token.
    query_.request_stop();
    JoinQuery();
}

std::vector<int> TestPageHost::Progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

std::vector<std::string> TestPageHost::ProgressTexts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

std::vector<ShownMessage> TestPageHost::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::string TestPageHost::LastProgressText() const {
    std::lock_guard lock(mutex_);
    // An empty string is returned when no text has been set.
    return texts_.empty() ? std::string() : texts_.back();
}

std::vector<std::string> TestPageHost::DialogTitles() const {
    std::lock_guard lock(mutex_);
    return dialogTitles_;
}

std::vector<pages::FileFilter> TestPageHost::LastFilters() const {
    std::lock_guard lock(mutex_);
    return lastFilters_;
}

std::string TestPageHost::LastProposedName() const {
    std::lock_guard lock(mutex_);
    return lastProposedName_;
}

int TestPageHost::BusyDepth() const {
    std::lock_guard lock(mutex_);
    return busyDepth_;
}

int TestPageHost::BusyEnters() const {
    std::lock_guard lock(mutex_);
    return busyEnters_;
}

void TestButtonView::SetImages(pages::ButtonImage hover, pages::ButtonImage idle) {
    std::lock_guard lock(mutex_);
    // A pair is recorded with hover first, for example "pair UploadHover/UploadIdle".
    images_.push_back("pair " + NameOf(hover) + "/" + NameOf(idle));
}

void TestButtonView::SetImage(pages::ButtonImage image) {
    std::lock_guard lock(mutex_);
    images_.push_back("single " + NameOf(image));
}

void TestButtonView::SetButtonEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    // Only the latest enabled state is kept, not a history of changes.
    enabled_ = enabled;
}

std::vector<std::string> TestButtonView::Images() const {
    std::lock_guard lock(mutex_);
    return images_;
}

std::string TestButtonView::LastImages() const {
    std::lock_guard lock(mutex_);
    return images_.empty() ? std::string() : images_.back();
}

bool TestButtonView::Enabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

}  // namespace zomera::test

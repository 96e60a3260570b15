// Progress lines, message boxes and questions on the terminal.
#include "cli/terminal_host.h"

#include <unistd.h>

#include <ctime>
#include <iostream>

namespace zomera::cli {
namespace {

// A position of 50 fills 50 * 30 / 100 = 15 of these columns with '#'.
constexpr int kBarWidth = 30;

// Any style not named below, whatever else the enum holds, prints as "message".
const char* StyleWord(app::MessageStyle style) {
    switch (style) {
        case app::MessageStyle::Error:
            return "error";
        case app::MessageStyle::Warning:
            return "warning";
        case app::MessageStyle::Question:
            return "question";
        default:
            return "message";
    }
}

}  // namespace

// Decided once, so a host keeps either the redrawn bar or the log lines for its whole life.
TerminalHost::TerminalHost() : interactive_(isatty(STDERR_FILENO) == 1) {}

TerminalHost::~TerminalHost() {
    JoinWorker();
}

void TerminalHost::SetProgress(int position) {
    std::lock_guard lock(mutex_);
    if (position == position_) return;
    // Without a terminal, a line for each tenth is enough for a log.
    const bool newTenth = position_ < 0 || position / 10 != position_ / 10;
    position_ = position;
    // position_ starts at -1, so the first call always draws; after that, going from 37 to 45
    // crosses a tenth and logs a line, while 41 to 45 does not.
    if (interactive_ || newTenth) DrawProgress();
}

void TerminalHost::SetProgressText(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (text == text_) return;
    text_ = text;
    // An empty text is still stored, so the next draw shows the percentage again.
    if (!text.empty()) DrawProgress();
}

void TerminalHost::DrawProgress() {
    const int position = std::max(position_, 0);
    if (!interactive_) {
        std::cerr << "zomera-cli: " << (text_.empty() ? std::to_string(position) + "%" : text_) << '\n';
        return;
    }
    // std::min below keeps positions over 100 from overflowing the bar.
    const int filled = position * kBarWidth / 100;
    // \r returns to the line's start and \x1b[K clears what a longer earlier text left behind.
    std::cerr << "\r[" << std::string(std::min(filled, kBarWidth), '#')
              << std::string(kBarWidth - std::min(filled, kBarWidth), ' ') << "] "
              << (text_.empty() ? std::to_string(position) + "%" : text_) << "\x1b[K" << std::flush;
    lineOpen_ = true;
}

// Callers hold mutex_.
void TerminalHost::EndProgressLine() {
    if (lineOpen_) std::cerr << '\n';
    lineOpen_ = false;
}

app::MessageAnswer TerminalHost::ShowMessage(const std::string& text, const std::string& caption,
                                             app::MessageStyle style) {
    std::lock_guard lock(mutex_);
    EndProgressLine();
    // A caption of a single space prints with no brackets.
    const std::string shownCaption = caption == " " ? std::string() : "[" + caption + "] ";
    std::cerr << "zomera-cli: " << StyleWord(style) << ": " << shownCaption << text << '\n';
    if (style != app::MessageStyle::Question) return app::MessageAnswer::Ok;
    if (answerYes) return app::MessageAnswer::Ok;
    // Without a terminal on stdin the question is answered Cancel rather than waiting on input.
    if (isatty(STDIN_FILENO) != 1) return app::MessageAnswer::Cancel;
    std::cerr << "zomera-cli: continue? [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    // Any other reply, an empty line or end of input included, is Cancel.
    return (answer == "y" || answer == "Y" || answer == "yes") ? app::MessageAnswer::Ok : app::MessageAnswer::Cancel;
}

LocalTime TerminalHost::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void TerminalHost::StartWorker(std::function<void()> work) {
    // Assigning to a std::thread that is still joinable calls std::terminate, so any earlier
    // worker is joined first.
    JoinWorker();
    worker_ = std::thread(std::move(work));
}

void TerminalHost::JoinWorker() {
    if (worker_.joinable()) worker_.join();
    // The join comes before the lock: the worker's SetProgress takes mutex_, so holding it while
    // joining could wait forever.
    std::lock_guard lock(mutex_);
    EndProgressLine();
}

}  // namespace zomera::cli

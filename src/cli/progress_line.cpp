// The progress line's text for each part of a job, and its drawing on a terminal.
#include "cli/progress_line.h"

#include <unistd.h>

#include <iostream>

namespace zomera::cli {
namespace {

// Back to the line's start, the text, then the rest of the line erased (what a longer text left there).
constexpr const char* kLineStart = "\rzomera-cli: ";
constexpr const char* kEraseRest = "\x1b[K";

std::string Blocks(const jobs::Progress& progress) {
    return "block " + std::to_string(progress.block) + " of " + std::to_string(progress.blockCount);
}

std::string Numbered(const char* part, const jobs::Progress& progress) {
    std::string text = std::string(part) + " " + std::to_string(progress.item);
    if (progress.itemCount != 0) text += " of " + std::to_string(progress.itemCount);
    return text;
}

}  // namespace

std::string ProgressText(const jobs::Progress& progress) {
    switch (progress.stage) {
        case jobs::JobStage::Upload:
            return Blocks(progress);
        case jobs::JobStage::Play:
            return Numbered("play", progress) + ", " + Blocks(progress);
        case jobs::JobStage::SwingRecords:
            return "swing records, " + Blocks(progress);
        case jobs::JobStage::TestDump:
            return "test dump, " + Blocks(progress);
        case jobs::JobStage::LogList:
            return "log list, " + Blocks(progress);
        case jobs::JobStage::Log:
            return Numbered("log", progress) + ", " + Blocks(progress);
        case jobs::JobStage::Erase:
            return "erase " + std::to_string(progress.percent) + "%";
    }
    return Blocks(progress);
}

ProgressLine::ProgressLine() : terminal_(isatty(STDERR_FILENO) == 1) {}

void ProgressLine::Show(const jobs::Progress& progress) {
    ShowText(ProgressText(progress));
}

void ProgressLine::ShowText(std::string text) {
    if (!terminal_) return;
    if (text == shown_) return;
    shown_ = std::move(text);
    std::cerr << kLineStart << shown_ << kEraseRest << std::flush;
}

void ProgressLine::Clear() {
    if (shown_.empty()) return;
    std::cerr << '\r' << kEraseRest << std::flush;
    shown_.clear();
}

}  // namespace zomera::cli

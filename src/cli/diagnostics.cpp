// Notes, warnings and failures on stderr, each one whole line with the tool's prefix.
#include "cli/diagnostics.h"

#include <unistd.h>

#include <iostream>

namespace zomera::cli {
namespace {

constexpr const char* kPrefix = "zomera-cli: ";

}  // namespace

void PrintNote(const std::string& text) {
    std::cerr << kPrefix << text << '\n';
}

void PrintWarning(const std::string& text) {
    std::cerr << kPrefix << "warning: " << text << '\n';
}

bool ConfirmedOnTerminal(const std::string& question) {
    if (isatty(STDIN_FILENO) != 1) return false;
    std::cerr << kPrefix << question << " [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

void PrintFailure(const CommandFailure& failure) {
    std::cerr << kPrefix << "error: " << failure.what << ": " << failure.why << '\n';
}

}  // namespace zomera::cli

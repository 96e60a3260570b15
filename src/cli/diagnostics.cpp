// Notes, warnings and failures on stderr, each one whole line with the tool's prefix.
#include "cli/diagnostics.h"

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

void PrintFailure(const CommandFailure& failure) {
    std::cerr << kPrefix << "error: " << failure.what << ": " << failure.why << '\n';
}

}  // namespace zomera::cli

// Base folders from the environment, falling back to the password database where a service runs without HOME.
#include "core/common/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace zomera {
namespace {

// Relative values are ignored, as the base directory rules ask: they would depend on the current folder.
bool IsAbsolute(const char* value) {
    return value && *value == '/';
}

}  // namespace

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsAbsolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

std::filesystem::path UserFolder(const char* variable, const char* belowHome) {
    const char* value = std::getenv(variable);
    if (IsAbsolute(value)) return value;
    const std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / belowHome;
}

}  // namespace zomera

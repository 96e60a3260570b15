// The XDG data folder, with the fallbacks a service or a cron job needs.
#include "core/common/data_home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace zomera {
namespace {

constexpr const char* kZomeraFolder = "zomera";
constexpr const char* kLocalShare = ".local/share";

}  // namespace

std::filesystem::path DataHomeFolder(const char* subfolder) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/') return std::filesystem::path(dataHome) / kZomeraFolder / subfolder;
    // Without HOME (a service, a cron job) the account's home from the password database; never the current
    // folder.
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::filesystem::path(home) / kLocalShare / kZomeraFolder / subfolder;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return std::filesystem::path(found->pw_dir) / kLocalShare / kZomeraFolder / subfolder;
    return {};
}

}  // namespace zomera

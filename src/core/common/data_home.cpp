// The XDG data folder, with the fallbacks a service or a cron job needs.
#include "core/common/data_home.h"

#include "core/common/user_folders.h"

namespace zomera {
namespace {

constexpr const char* kZomeraFolder = "zomera";

}  // namespace

std::filesystem::path DataHomeFolder(const char* subfolder) {
    const std::filesystem::path dataHome = UserFolder("XDG_DATA_HOME", ".local/share");
    return dataHome.empty() ? dataHome : dataHome / kZomeraFolder / subfolder;
}

}  // namespace zomera

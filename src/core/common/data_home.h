// DataHome: the folder where Zomera keeps what it collects for the user (import archives, the round library).
#pragma once

#include <filesystem>

namespace zomera {

// $XDG_DATA_HOME/zomera/<subfolder>, or ~/.local/share/zomera/<subfolder> when that is unset or relative; the
// account's home from the password database when HOME is unset too. Empty when there is no home folder at all.
std::filesystem::path DataHomeFolder(const char* subfolder);

}  // namespace zomera

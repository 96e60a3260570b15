// The per-user base folders of the XDG base directory rules, shared by the round library (DataHomeFolder) and
// the sync settings.
#pragma once

#include <filesystem>

namespace zomera {

// $`variable` when it holds an absolute path, else `belowHome` inside the home folder (HOME, or the account's
// home from the password database for a service without HOME); never the current folder. Empty when there is
// no home folder at all.
std::filesystem::path UserFolder(const char* variable, const char* belowHome);

// The home folder as UserFolder finds it; empty when there is none.
std::filesystem::path HomeFolder();

}  // namespace zomera

// Demo rounds: the demo watch's plays as an import would receive them, and a round library that holds them.
#pragma once

#include <filesystem>

#include "core/playdata/play_archive.h"

namespace zomera::test {

// The demo watch's plays (an 18-hole round, then a 9-hole round a week later), each padded to whole blocks of
// the demo link's payload size as a download receives it; no swing records.
playdata::PlayArchive DemoPlayArchive();

// Adds the demo rounds to the round library at `root`; fails the calling test when they cannot be written.
void AddDemoRounds(const std::filesystem::path& root);

}  // namespace zomera::test

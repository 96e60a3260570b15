// ContentHash: what tells two received plays (or two sets of swing records) apart in the round library.
#pragma once

#include <string>

#include "core/playdata/play_archive.h"

namespace zomera::rounds {

// SHA-256, as 64 lowercase hex digits, of the first byteCount bytes the watch sent: the padding of the last block
// may differ between downloads of the same play and is left out.
std::string ContentHash(const playdata::ReceivedData& data);

}  // namespace zomera::rounds

#include "core/common/packed_date_time.h"

namespace zomera {

PackedDateTime PackedDateTime::Decode(std::uint32_t word) {
    PackedDateTime time;
    time.year = 2014 + static_cast<int>(word >> 26);
    time.month = 1 + static_cast<int>((word >> 22) & 0x0F);
    time.day = 1 + static_cast<int>((word >> 17) & 0x1F);
    time.hour = static_cast<int>((word >> 12) & 0x1F);
    time.minute = static_cast<int>((word >> 6) & 0x3F);
    time.second = static_cast<int>(word & 0x3F);
    return time;
}

}  // namespace zomera

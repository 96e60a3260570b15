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

std::tm CalendarFields(const PackedDateTime& time) {
    std::tm fields{};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    fields.tm_min = time.minute;
    fields.tm_sec = time.second;
    fields.tm_isdst = -1;
    return fields;
}

}  // namespace zomera

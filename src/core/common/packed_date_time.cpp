// PackedDateTime: the bit fields of the watch's time word, and the date and time as the files write them.
#include "core/common/packed_date_time.h"

#include <initializer_list>

#include "core/common/number_text.h"

namespace zomera {
namespace {

// Each field as %02d writes it, `separator` between them.
void AppendTwoDigitFields(std::string& out, std::initializer_list<int> fields, std::string_view separator) {
    bool first = true;
    for (const int field : fields) {
        if (!first) out += separator;
        first = false;
        AppendZeroPadded(out, field, 2);
    }
}

}  // namespace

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

void AppendDate(std::string& out, const PackedDateTime& time, std::string_view separator) {
    AppendTwoDigitFields(out, {time.year, time.month, time.day}, separator);
}

void AppendClockTime(std::string& out, const PackedDateTime& time, std::string_view separator) {
    AppendTwoDigitFields(out, {time.hour, time.minute, time.second}, separator);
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

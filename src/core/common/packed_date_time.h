// PackedDateTime: the watch's 32-bit date and time word, shared by the play data and the log files.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace zomera {

// Bits 31–26 year − 2014, 25–22 month − 1, 21–17 day − 1, 16–12 hour, 11–6 minute, 5–0 second.
// Decoding only shifts and masks: a month field of 15 gives month 16, years run from 2014 to 2077.
struct PackedDateTime {
    int year = 2014;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    static PackedDateTime Decode(std::uint32_t word);
};

// Appends "YYYY-MM-DD" (with `separator` between the fields, "" for none) and "hh:mm:ss" (with `separator`) as
// %02d writes each field. A decoded year (2014–2077) has four digits, so %02d and %04d write it alike.
void AppendDate(std::string& out, const PackedDateTime& time, std::string_view separator);
void AppendClockTime(std::string& out, const PackedDateTime& time, std::string_view separator);

// The time as the C library's broken-down fields, tm_isdst −1 (the zone's rules decide), for mktime or timegm.
std::tm CalendarFields(const PackedDateTime& time);

}  // namespace zomera

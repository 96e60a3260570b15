#include "core/common/line_format.h"

#include <cstdarg>
#include <cstdio>

namespace zomera {

void AppendFormat(std::string& out, const char* format, ...) {
    const std::size_t start = out.size();
    // Most lines fit the room the string already has, so one formatting pass is the rule.
    std::size_t room = out.capacity() - start;
    if (room < 128) room = 128;
    out.resize(start + room);
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(out.data() + start, room + 1, format, args);
    va_end(args);
    if (length < 0) {
        out.resize(start);
        return;
    }
    if (static_cast<std::size_t>(length) > room) {
        out.resize(start + static_cast<std::size_t>(length));
        va_start(args, format);
        std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, args);
        va_end(args);
    }
    out.resize(start + static_cast<std::size_t>(length));
}

}  // namespace zomera

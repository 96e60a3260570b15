// AppendFormat: one formatting pass in the C locale, switched for the calling thread only.
#include "core/common/line_format.h"

#include <locale.h>
#include <clocale>
#include <cstdarg>
#include <cstdio>

namespace zomera {
namespace {

// The C locale object, made once; uselocale() switches only the calling thread, so the window's locale and other
// threads' formatting stay as they are.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// Makes the C locale the calling thread's locale while it lives.
class ClassicLocaleScope {
  public:
    ClassicLocaleScope() : previous_(uselocale(CLocale())) {}
    ~ClassicLocaleScope() { uselocale(previous_); }
    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

  private:
    locale_t previous_;
};

}  // namespace

void AppendFormat(std::string& out, const char* format, ...) {
    const ClassicLocaleScope cLocale;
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

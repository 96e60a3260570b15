// AppendFormat: printf-style formatting into a growing string, so a line of any length is kept whole.
#pragma once

#include <string>

namespace zomera {

// Appends the formatted text to `out`; the string grows as far as the text needs.
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace zomera

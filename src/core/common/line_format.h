// AppendFormat: printf-style formatting into a growing string, in the C locale whatever the process's locale is.
#pragma once

#include <string>

namespace zomera {

// Appends the formatted text to `out`; the string grows as far as the text needs. Numbers are written as the C
// locale writes them ("35.600000", never "35,600000"), even after setlocale(LC_ALL, "") as QApplication calls it,
// so every file and every result line reads the same on every machine. Safe on any thread.
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace zomera

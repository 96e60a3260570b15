// ShiftJisConverter: turns code page 932 (Shift-JIS) text from the watch into UTF-8 for the CSV file.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

#include "core/common/result.h"

namespace zomera {

// One iconv descriptor, opened once per output file and reused for every line. Never fails on content:
// the single bytes the Windows code page maps but glibc refuses (0x80, 0xA0, 0xFD–0xFF) get the Windows
// mapping, and any other byte that does not start a character becomes one U+FFFD and decoding goes on
// with the next byte, so a line is never dropped or cut short.
class ShiftJisConverter {
  public:
    static Result<ShiftJisConverter> Open();
    ~ShiftJisConverter();
    ShiftJisConverter(ShiftJisConverter&& other) noexcept;
    ShiftJisConverter& operator=(ShiftJisConverter&& other) noexcept;
    ShiftJisConverter(const ShiftJisConverter&) = delete;
    ShiftJisConverter& operator=(const ShiftJisConverter&) = delete;

    // Replaces the contents of `out` with the UTF-8 form of `text`.
    void Convert(std::string_view text, std::string& out);

  private:
    explicit ShiftJisConverter(iconv_t descriptor) : descriptor_(descriptor) {}

    iconv_t descriptor_;
};

}  // namespace zomera

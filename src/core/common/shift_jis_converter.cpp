#include "core/common/shift_jis_converter.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace zomera {
namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kFallbackBytes = 3;  // every fallback character takes three UTF-8 bytes

// UTF-8 of the character that stands for a single byte iconv refused.
const char* FallbackFor(unsigned char byte) {
    switch (byte) {
        case 0x80:
            return "\xC2\x80";  // U+0080
        case 0xA0:
            return "\xEF\xA3\xB0";  // U+F8F0
        case 0xFD:
            return "\xEF\xA3\xB1";  // U+F8F1
        case 0xFE:
            return "\xEF\xA3\xB2";  // U+F8F2
        case 0xFF:
            return "\xEF\xA3\xB3";  // U+F8F3
        default:
            return "\xEF\xBF\xBD";  // U+FFFD
    }
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

Result<ShiftJisConverter> ShiftJisConverter::Open() {
    const iconv_t descriptor = ::iconv_open("UTF-8", "CP932");
    if (descriptor == kNoDescriptor)
        return Error{ErrorKind::Io, std::string("cannot open the CP932 to UTF-8 conversion: ") + std::strerror(errno)};
    return ShiftJisConverter(descriptor);
}

ShiftJisConverter::~ShiftJisConverter() {
    if (descriptor_ != kNoDescriptor) ::iconv_close(descriptor_);
}

ShiftJisConverter::ShiftJisConverter(ShiftJisConverter&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, kNoDescriptor)) {}

ShiftJisConverter& ShiftJisConverter::operator=(ShiftJisConverter&& other) noexcept {
    if (this != &other) {
        if (descriptor_ != kNoDescriptor) ::iconv_close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, kNoDescriptor);
    }
    return *this;
}

void ShiftJisConverter::Convert(std::string_view text, std::string& out) {
    // Code page 932 keeps ASCII unchanged, and most lines (track rows, headers) are pure ASCII.
    if (IsAscii(text)) {
        out.assign(text);
        return;
    }
    ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    // One input byte never yields more than three UTF-8 bytes, fallbacks included.
    out.resize(text.size() * 3 + kFallbackBytes);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t produced = 0;
    while (inLeft > 0) {
        char* to = out.data() + produced;
        std::size_t toLeft = out.size() - produced;
        const std::size_t result = ::iconv(descriptor_, &in, &inLeft, &to, &toLeft);
        produced = static_cast<std::size_t>(to - out.data());
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL: the byte at `in` does not start a character this conversion knows.
        if (out.size() - produced < kFallbackBytes) out.resize(out.size() + kFallbackBytes);
        const char* fallback = FallbackFor(static_cast<unsigned char>(*in));
        const std::size_t length = std::strlen(fallback);
        std::memcpy(out.data() + produced, fallback, length);
        produced += length;
        ++in;
        --inLeft;
    }
    out.resize(produced);
}

}  // namespace zomera

// XML escaping of the exports' texts.
#include "core/common/xml_text.h"

namespace zomera {

// Works byte by byte, and every byte of a multi-byte UTF-8 sequence is 0x80 or above, so those
// bytes pass through unchanged.
void AppendXmlText(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            // These three are the only control characters XML 1.0 allows, so they are kept as they
            // are.
            case '\t':
            case '\n':
            case '\r':
                out += c;
                break;
            default:
                // The cast stops a signed char from making UTF-8 bytes look negative. A byte 0x01
                // becomes the three bytes of U+FFFD.
                if (static_cast<unsigned char>(c) < 0x20)
                    out += "\xEF\xBF\xBD";
                else
                    out += c;
        }
    }
}

std::string XmlText(std::string_view text) {
    std::string out;
    AppendXmlText(out, text);
    return out;
}

}  // namespace zomera

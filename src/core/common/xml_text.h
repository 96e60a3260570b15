// XmlText: text and attribute values made safe for the XML files the exports write.
#pragma once

#include <string>
#include <string_view>

namespace zomera {

// Appends `text` (UTF-8) with & < > " ' escaped; control characters that XML 1.0 does not allow (names from a
// watch may hold any byte) become U+FFFD, so the document stays well-formed whatever the names hold.
void AppendXmlText(std::string& out, std::string_view text);
std::string XmlText(std::string_view text);

}  // namespace zomera

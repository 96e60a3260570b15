// Reading untrusted input files: regular files only, never more than a cap, optionally never through a link.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/result.h"

namespace zomera {

enum class LinkRule { Follow, Refuse };

// The whole file when it is a regular file of at most `maxBytes`; a FIFO, a folder or a device is refused at once
// (opening does not wait for a FIFO's writer), and a larger file is refused before any of it is read. With
// LinkRule::Refuse a symbolic link at the last component is refused too. A refusal is InvalidFile, a file that
// cannot be opened or read Io (Permission when access is denied); every error names the file.
Result<std::vector<std::uint8_t>> ReadInputFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                                LinkRule links = LinkRule::Follow);

// At most the first `maxBytes` of a regular file, for a reader that never looks further; the rest is not read.
Result<std::vector<std::uint8_t>> ReadInputHead(const std::filesystem::path& path, std::uintmax_t maxBytes);

// The same as ReadInputFile, as text.
Result<std::string> ReadInputText(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                  LinkRule links = LinkRule::Follow);

// Whether `name` is one plain file name inside a folder: not empty, not "." or "..", no slash, no NUL.
bool IsPlainName(const std::string& name);

// A folder that is really a folder, not a link to one (nor anything else); false when it does not exist.
bool IsRealFolder(const std::filesystem::path& folder);

}  // namespace zomera

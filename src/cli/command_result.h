// CommandResult: how a zomera-cli command ends: done, or what failed and why, which main prints as one line.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/common/result.h"

namespace zomera::cli {

// What failed ("firmware update") and why ("invalid file: fw.bin: model name field has no NUL").
struct CommandFailure {
    std::string what;
    std::string why;
};

// Empty when the command was done.
using CommandResult = std::optional<CommandFailure>;

inline CommandResult Done() {
    return std::nullopt;
}

// A job's error as the reason: its kind, then its detail with the context each layer added.
inline CommandResult Failed(std::string what, const Error& error) {
    return CommandFailure{std::move(what), std::string(ErrorKindName(error.kind)) + ": " + error.detail};
}

// An error about a file's contents names the file; one that names it already (it could not be opened or read),
// or that comes from the watch, is left as it is.
inline Error NamingFile(const Error& error, const std::string& path) {
    return error.kind == ErrorKind::InvalidFile ? error.WithContext(path) : error;
}

// A reason that is no job's error, e.g. a play number the data does not hold.
inline CommandResult Failed(std::string what, std::string why) {
    return CommandFailure{std::move(what), std::move(why)};
}

}  // namespace zomera::cli

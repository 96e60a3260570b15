// Names of the error kinds, for messages on the command line, and the errors of system calls.
#include "core/common/result.h"

#include <cerrno>
#include <cstring>

namespace zomera {

Error SystemError(const std::string& what, int code) {
    return Error{code == EACCES || code == EPERM ? ErrorKind::Permission : ErrorKind::Io,
                 what + ": " + std::strerror(code)};
}

const char* ErrorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Timeout:
            return "timeout";
        case ErrorKind::Removed:
            return "removed";
        case ErrorKind::Permission:
            return "permission denied";
        case ErrorKind::BadReply:
            return "bad reply";
        case ErrorKind::InvalidFile:
            return "invalid file";
        case ErrorKind::Io:
            return "I/O error";
        case ErrorKind::Cancelled:
            return "cancelled";
        case ErrorKind::Busy:
            return "busy";
    }
    return "error";
}

}  // namespace zomera

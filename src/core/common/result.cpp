// Names of the error kinds, for messages on the command line.
#include "core/common/result.h"

namespace zomera {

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

// OutputFile: bytes collected into one buffer, sent to the atomic file a buffer at a time, the file put in place
// only when complete.
#include "core/common/output_file.h"

namespace zomera {

Result<std::unique_ptr<OutputFile>> OutputFile::Create(const std::filesystem::path& path) {
    auto file = AtomicFile::Create(path);
    if (!file) return file.error();
    return std::unique_ptr<OutputFile>(new OutputFile(std::move(*file)));
}

OutputFile::OutputFile(AtomicFile file) : file_(std::move(file)) {
    buffer_.reserve(kBufferBytes);
}

OutputFile::~OutputFile() {
    Close();
}

bool OutputFile::SendBuffer() {
    if (buffer_.empty()) return !file_.Failure();
    const bool sent = file_.Write(buffer_);
    buffer_.clear();
    return sent;
}

bool OutputFile::WriteBytes(std::string_view bytes) {
    if (bytes.size() < kBufferBytes - buffer_.size()) {
        buffer_.append(bytes);
        return !file_.Failure();
    }
    if (!SendBuffer()) return false;
    // What would fill the buffer alone goes out at once, without a copy.
    if (bytes.size() >= kBufferBytes) return file_.Write(bytes);
    buffer_.append(bytes);
    return true;
}

Status OutputFile::Flush() {
    if (!IsOpen()) {
        if (failure_) return *failure_;
        return Error{ErrorKind::Io, "cannot write " + file_.target().string() + ": already closed"};
    }
    if (!SendBuffer()) return *file_.Failure();
    return {};
}

std::optional<Error> OutputFile::Failure() const {
    if (failure_) return failure_;
    return file_.Failure();
}

Status OutputFile::Finish() {
    Close();
    if (failure_) return *failure_;
    return {};
}

void OutputFile::Discard() {
    discard_ = true;
    Close();
}

void OutputFile::Release() {
    if (discard_) {
        buffer_.clear();
        file_.Discard();
        return;
    }
    // A failed write keeps the old file: Commit hands back the first write error instead of renaming.
    SendBuffer();
    if (Status committed = file_.Commit(); !committed) failure_ = committed.error();
}

}  // namespace zomera

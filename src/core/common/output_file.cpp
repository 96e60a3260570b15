// OutputSink and OutputFile: one write call per line, and a file that reaches its place only when complete.
#include "core/common/output_file.h"

namespace zomera {

bool OutputSink::Write(std::string_view bytes) {
    if (!open_) return false;
    return WriteBytes(bytes);
}

void OutputSink::Close() {
    if (!open_) return;
    open_ = false;
    Release();
}

Result<std::unique_ptr<OutputFile>> OutputFile::Create(const std::filesystem::path& path) {
    auto file = AtomicFile::Create(path);
    if (!file) return file.error();
    return std::unique_ptr<OutputFile>(new OutputFile(std::move(*file)));
}

OutputFile::~OutputFile() {
    Close();
}

bool OutputFile::WriteBytes(std::string_view bytes) {
    return file_.Write(bytes);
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
    // A write that failed keeps the old file: the writers close the output after a failure.
    if (discard_) {
        file_.Discard();
        return;
    }
    Status committed = file_.Commit();
    if (!committed) failure_ = committed.error();
}

}  // namespace zomera

// CsvOutput and FileCsvOutput: one write call per line, and a file that reaches its place only when complete.
#include "core/common/csv_output.h"

namespace zomera {

bool CsvOutput::Write(std::string_view bytes) {
    if (!open_) return false;
    return WriteBytes(bytes);
}

void CsvOutput::Close() {
    if (!open_) return;
    open_ = false;
    Release();
}

Result<std::unique_ptr<FileCsvOutput>> FileCsvOutput::Create(const std::filesystem::path& path) {
    auto file = AtomicFile::Create(path);
    if (!file) return file.error();
    return std::unique_ptr<FileCsvOutput>(new FileCsvOutput(std::move(*file)));
}

FileCsvOutput::~FileCsvOutput() {
    Close();
}

bool FileCsvOutput::WriteBytes(std::string_view bytes) {
    return file_.Write(bytes);
}

Status FileCsvOutput::Finish() {
    Close();
    if (failure_) return *failure_;
    return {};
}

void FileCsvOutput::Discard() {
    discard_ = true;
    Close();
}

void FileCsvOutput::Release() {
    // A write that failed keeps the old file: the writers close the output after a failure.
    if (discard_) {
        file_.Discard();
        return;
    }
    Status committed = file_.Commit();
    if (!committed) failure_ = committed.error();
}

}  // namespace zomera

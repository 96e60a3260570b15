// CsvOutput: where the CSV writers send their lines, one write call per line, with failures reported.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/common/result.h"

namespace zomera {

// A sink for finished lines. A closed output refuses every further write, so once a writer has closed it
// after a failure nothing more reaches the file. Whether a failed write closes the output is the writer's rule.
class CsvOutput {
  public:
    virtual ~CsvOutput() = default;

    // Sends the bytes with one write; false when the output is closed or the write fails.
    bool Write(std::string_view bytes);
    bool IsOpen() const { return open_; }
    void Close();

  protected:
    CsvOutput() = default;
    virtual bool WriteBytes(std::string_view bytes) = 0;
    virtual void Release() {}

  private:
    bool open_ = true;
};

// A file created anew (an existing file is truncated), written through its descriptor without buffering.
class FileCsvOutput final : public CsvOutput {
  public:
    static Result<std::unique_ptr<FileCsvOutput>> Create(const std::filesystem::path& path);
    ~FileCsvOutput() override;
    FileCsvOutput(const FileCsvOutput&) = delete;
    FileCsvOutput& operator=(const FileCsvOutput&) = delete;

  private:
    explicit FileCsvOutput(int descriptor) : descriptor_(descriptor) {}
    bool WriteBytes(std::string_view bytes) override;
    void Release() override;

    int descriptor_;
};

// Takes every line and keeps none: for callers that want what a writer reads, not what it writes.
class DiscardingCsvOutput final : public CsvOutput {
  private:
    bool WriteBytes(std::string_view) override { return true; }
};

}  // namespace zomera

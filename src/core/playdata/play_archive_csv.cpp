// The CSV of an archive: the import's sequence of writers over the archived downloads.
#include "core/playdata/play_archive_csv.h"

#include <string_view>

#include "core/playdata/play_csv_writer.h"

namespace zomera::playdata {
namespace {

// Passes lines on and remembers a failed write: a failed swing header leaves the file open, so the output's
// state alone cannot tell.
class FailureNotingOutput final : public OutputSink {
  public:
    explicit FailureNotingOutput(OutputSink& file) : file_(file) {}
    bool Failed() const { return failed_; }
    Status Flush() override { return file_.Flush(); }
    std::optional<Error> Failure() const override { return file_.Failure(); }

  private:
    bool WriteBytes(std::string_view bytes) override {
        if (file_.Write(bytes)) return true;
        failed_ = true;
        return false;
    }
    void Release() override { file_.Close(); }

    OutputSink& file_;
    bool failed_ = false;
};

}  // namespace

Status WriteArchiveCsv(const PlayArchive& archive, OutputSink& file) {
    FailureNotingOutput output(file);
    auto created = PlayCsvWriter::Create(output, archive.modelIndex);
    if (!created) return created.error();
    PlayCsvWriter& writer = *created;
    if (writer.WriteByteOrderMark() && writer.WriteMarkerLine()) {
        for (const ReceivedPlay& play : archive.plays)
            writer.WritePlay(play.index, play.data.Bytes(), play.data.byteCount);
        if (archive.swing) writer.WriteSwingSection(archive.swing->Bytes(), archive.swing->byteCount);
    }
    if (output.Failed()) return WriteFailure(output, "a write to the CSV file failed");
    return {};
}

}  // namespace zomera::playdata

// The import: downloads in the watch's order, the CSV writer fed as plays arrive, the rounds kept last.
#include "core/jobs/play_import_job.h"

#include <optional>
#include <string_view>

#include "core/playdata/gpx_writer.h"
#include "core/playdata/kml_writer.h"
#include "core/playdata/play_csv_writer.h"
#include "core/playdata/round_decoder.h"
#include "core/rounds/round_library.h"

namespace zomera::jobs {
namespace {

std::string PartName(const DroppedPart& dropped) {
    switch (dropped.part) {
        case ImportPart::Play:
            return "play " + std::to_string(std::uint64_t{dropped.play} + 1);
        case ImportPart::SwingRecords:
            return "swing records";
        case ImportPart::EveryPlay:
            break;
    }
    return "every play";
}

// Passes lines on to the file and counts the writes that failed: the swing writer reports none, and a failed
// swing header leaves the file open, so only the count tells whether the section reached the file.
class FailureCountingOutput final : public OutputSink {
  public:
    explicit FailureCountingOutput(OutputSink& file) : file_(file) {}
    int Failures() const { return failures_; }

    Status Flush() override { return file_.Flush(); }
    std::optional<Error> Failure() const override { return file_.Failure(); }

  private:
    bool WriteBytes(std::string_view bytes) override {
        if (file_.Write(bytes)) return true;
        ++failures_;
        return false;
    }
    void Release() override { file_.Close(); }

    OutputSink& file_;
    int failures_ = 0;
};

class PlayImport {
  public:
    PlayImport(device::DeviceLink& link, const PlayImportRequest& request, const PlayImportHooks& hooks)
        : link_(link), request_(request), hooks_(hooks) {
        report_.received = {link.Identity().modelIndex, static_cast<std::uint32_t>(link.PayloadSize()), {}, {}};
    }

    Result<PlayImportReport> WriteCsv(OutputSink& file);
    Result<PlayImportReport> WriteMapDocument(OutputSink& file);

  private:
    const playdata::ReceivedPlay* ImportPlay(std::uint32_t index);
    bool ImportSwingRecords();
    void Drop(ImportPart part, std::uint32_t play, Error reason);
    void KeepRounds();

    device::DeviceLink& link_;
    const PlayImportRequest& request_;
    const PlayImportHooks& hooks_;
    PlayImportReport report_;
};

void PlayImport::Drop(ImportPart part, std::uint32_t play, Error reason) {
    report_.dropped.push_back({part, play, std::move(reason)});
    if (hooks_.onDropped) hooks_.onDropped(report_.dropped.back());
}

const playdata::ReceivedPlay* PlayImport::ImportPlay(std::uint32_t index) {
    const auto download = DownloadPlay(link_, index, request_.counts.plays, hooks_.control);
    if (!download) {
        Drop(ImportPart::Play, index, download.error());
        return nullptr;
    }
    const auto bytes = download->Bytes();
    report_.received.plays.push_back({index, {download->byteCount, {bytes.begin(), bytes.end()}}});
    return &report_.received.plays.back();
}

bool PlayImport::ImportSwingRecords() {
    const auto download = DownloadSwingRecords(link_, hooks_.control);
    if (!download) {
        Drop(ImportPart::SwingRecords, 0, download.error());
        return false;
    }
    const auto bytes = download->Bytes();
    report_.received.swing = playdata::ReceivedData{download->byteCount, {bytes.begin(), bytes.end()}};
    return true;
}

void PlayImport::KeepRounds() {
    if (request_.libraryRoot.empty()) return;
    // The library is a copy for later conversions; the file the user chose is the import's result.
    auto added = rounds::RoundLibrary(request_.libraryRoot).Add(report_.received);
    if (!added) {
        report_.libraryWarning = "rounds not kept in the round library: " + added.error().detail;
        return;
    }
    // The rounds kept before a failure are named too: they are in the library.
    report_.roundsAdded = std::move(added->added);
    if (hooks_.onRoundsKept && !report_.roundsAdded.empty()) hooks_.onRoundsKept(report_.roundsAdded);
    if (added->failure) report_.libraryWarning = "not every round kept in the round library: " + added->failure->detail;
}

Result<PlayImportReport> PlayImport::WriteCsv(OutputSink& file) {
    FailureCountingOutput output(file);
    auto created = playdata::PlayCsvWriter::Create(output, report_.received.modelIndex);
    if (!created) return created.error();
    playdata::PlayCsvWriter& writer = *created;
    // A file without its byte order mark or marker line is no play data file: the run ends before any download,
    // so the file's start is sent on before the first one (a full disk shows here, not after the downloads).
    if (!writer.WriteByteOrderMark())
        return WriteFailure(output, "cannot write the byte order mark to " + request_.outputName);
    if (!writer.WriteMarkerLine())
        return WriteFailure(output, "cannot write the marker line to " + request_.outputName);
    if (Status started = output.Flush(); !started) return started.error();
    for (std::uint32_t play = 0; play < request_.counts.plays; ++play) {
        const playdata::ReceivedPlay* received = ImportPlay(play);
        if (!received) continue;
        // Lines are numbered with the watch's play number + 1, so a dropped play leaves a gap.
        if (!writer.WritePlay(play, received->data.Bytes(), received->data.byteCount))
            Drop(ImportPart::Play, play,
                 {ErrorKind::Io, "not written: " + request_.outputName + " was closed after a failed write"});
    }
    if (request_.counts.swingRecords != 0 && ImportSwingRecords()) {
        const bool wasOpen = output.IsOpen();
        const int failures = output.Failures();
        writer.WriteSwingSection(report_.received.swing->Bytes(), report_.received.swing->byteCount);
        if (!wasOpen || output.Failures() != failures)
            Drop(ImportPart::SwingRecords, 0, {ErrorKind::Io, "not written whole to " + request_.outputName});
    }
    KeepRounds();
    return std::move(report_);
}

Result<PlayImportReport> PlayImport::WriteMapDocument(OutputSink& file) {
    // The same downloads as for the CSV file; the document is written once every play has arrived.
    for (std::uint32_t play = 0; play < request_.counts.plays; ++play) ImportPlay(play);
    if (request_.counts.swingRecords != 0) ImportSwingRecords();
    auto decoder = playdata::RoundDecoder::Create();
    if (!decoder) return decoder.error();
    std::vector<playdata::DecodedPlay> plays;
    for (const playdata::ReceivedPlay& play : report_.received.plays)
        plays.push_back(decoder->Decode(play.index, play.data.Bytes(), play.data.byteCount));
    const std::string document = request_.format == ImportFormat::Gpx
                                     ? playdata::GpxDocument(plays, playdata::LocalUtcOffsetMinutes)
                                     : playdata::KmlDocument(plays);
    if (!file.Write(document))
        Drop(ImportPart::EveryPlay, 0, WriteFailure(file, "cannot write " + request_.outputName));
    KeepRounds();
    return std::move(report_);
}

}  // namespace

std::string DroppedPartText(const DroppedPart& dropped) {
    return PartName(dropped) + " (" + dropped.reason.detail + ")";
}

Result<PlayImportReport> ImportPlays(device::DeviceLink& link, const PlayImportRequest& request, OutputSink& file,
                                     const PlayImportHooks& hooks) {
    PlayImport import(link, request, hooks);
    if (request.format == ImportFormat::Csv) return import.WriteCsv(file);
    return import.WriteMapDocument(file);
}

}  // namespace zomera::jobs

// The play data page: the import click's queries and save dialog, the import worker writing the CSV file play by
// play as the downloads arrive, and the test dump written block by block.
#include "pages/play_import_operation.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/page_texts.h"
#include "core/common/csv_output.h"
#include "core/playdata/gpx_writer.h"
#include "core/playdata/kml_writer.h"
#include "core/playdata/play_csv_writer.h"
#include "core/playdata/round_decoder.h"

namespace zomera::playdata {
namespace {

constexpr const char* kNoPlayDataText = "プレーデータがありません。";
constexpr const char* kSaveTitle = "";  // the save dialog keeps its own title
constexpr const char* kDefaultNameFormat = "%04d%02d%02d_%02d%02d%02d.csv";

constexpr std::uint32_t kPlayCountQuery = 4;
constexpr std::uint32_t kPlayDownload = 5;
constexpr std::uint32_t kSwingCountQuery = 18;
constexpr std::uint32_t kSwingDownload = 19;
constexpr std::uint32_t kDumpQuery = 20;
constexpr std::uint32_t kDumpDownload = 21;

constexpr const char* kSwingPart = "swing records";

// The CSV filter stays first and in effect when the dialog opens; GPX and KML choose a map export instead.
std::vector<app::FileFilter> SaveFilters() {
    return {{"CSV Files(*.csv)", {"*.csv"}},
            {"All File(*.*)", {"*"}},
            {"GPX Files(*.gpx)", {"*.gpx"}},
            {"KML Files(*.kml)", {"*.kml"}}};
}
constexpr int kGpxFilter = 2;
constexpr int kKmlFilter = 3;

ImportFormat FormatOfFilter(int filter) {
    if (filter == kGpxFilter) return ImportFormat::Gpx;
    if (filter == kKmlFilter) return ImportFormat::Kml;
    return ImportFormat::Csv;
}

std::string DefaultFileName(const LocalTime& now) {
    char name[64];
    std::snprintf(name, sizeof name, kDefaultNameFormat, now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    return name;
}

std::string PlayPart(std::uint32_t index) {
    return "play " + std::to_string(std::uint64_t{index} + 1);
}

// Passes lines on to the file and counts the writes that failed: the swing writer reports none, and a failed
// swing header leaves the file open, so only the count tells whether the section reached the file.
class FailureCountingOutput final : public CsvOutput {
  public:
    explicit FailureCountingOutput(CsvOutput& file) : file_(file) {}
    int Failures() const { return failures_; }

  private:
    bool WriteBytes(std::string_view bytes) override {
        if (file_.Write(bytes)) return true;
        ++failures_;
        return false;
    }
    void Release() override { file_.Close(); }

    CsvOutput& file_;
    int failures_ = 0;
};

}  // namespace

PlayImportOperation::PlayImportOperation(app::PageContext context, PlayPageView& view, std::filesystem::path dumpFile,
                                         std::filesystem::path archiveRoot)
    : context_(context), view_(view), dumpFile_(std::move(dumpFile)), archiveRoot_(std::move(archiveRoot)) {}

void PlayImportOperation::ShowPairFor(int connected) {
    if (connected)
        view_.SetImages(kConnectedHover, kConnectedIdle);
    else
        view_.SetImages(kNotConnectedHover, kNotConnectedIdle);
}

void PlayImportOperation::ShowIdleConnected() {
    // The connected pair whatever the connection state; the timer changes it on the next change of the flag.
    view_.SetImages(kConnectedHover, kConnectedIdle);
    view_.SetButtonEnabled(true);
}

void PlayImportOperation::SetUp() {
    const int connected = context_.connected.load();
    ShowPairFor(connected);
    connectedCopy_.store(connected);
}

void PlayImportOperation::OnTimer() {
    const int connected = context_.connected.load();
    if (connected == connectedCopy_.load()) return;
    ShowPairFor(connected);
    connectedCopy_.store(connected);
}

Result<std::uint32_t> PlayImportOperation::Query(std::uint32_t code) {
    // A query is a transfer without blocks; it must not fall between another transfer's blocks either.
    const auto transfer = context_.link.LockTransfer();
    return context_.link.OpeningRequest(code, 0, 0);
}

void PlayImportOperation::OnImportClicked() {
    app::PageHost& host = context_.host;
    outcome_.Reset();
    outputPath_.clear();
    playCount_ = 0;
    host.SetProgress(0);
    host.SetProgressText("");
    // The page's copy decides, so a watch plugged in less than a timer tick ago is still refused.
    if (connectedCopy_.load() == 0) {
        view_.SetImage(kRefusingImage);
        host.ShowMessage(app::kCheckConnectionText, app::kCheckConnectionCaption, app::MessageStyle::Plain);
        ShowPairFor(connectedCopy_.load());
        outcome_.Fail("no watch connected");
        return;
    }
    view_.SetImage(kBusyImage);
    view_.SetButtonEnabled(false);
    const auto plays = Query(kPlayCountQuery);
    if (!plays) {
        ShowIdleConnected();
        outcome_.Fail(plays.error().WithContext("play count query").detail);
        return;
    }
    playCount_ = *plays;
    const auto swings = Query(kSwingCountQuery);
    if (!swings) {
        ShowIdleConnected();
        outcome_.Fail(swings.error().WithContext("swing count query").detail);
        return;
    }
    swingCount_ = *swings;
    if (playCount_ == 0 && swingCount_ == 0) {
        ShowIdleConnected();
        host.SetProgress(100);
        host.SetProgressText(kNoPlayDataText);
        outcome_.Finish();
        return;
    }
    const auto path = host.SaveFile(kSaveTitle, SaveFilters(), DefaultFileName(host.Now()));
    if (!path) {
        ShowIdleConnected();
        outcome_.Fail("no file chosen");
        return;
    }
    outputPath_ = *path;
    format_ = FormatOfFilter(host.ChosenSaveFilter());
    host.StartWorker([this] { ImportWorker(); });
}

DownloadResult PlayImportOperation::Download(std::uint32_t code, std::uint32_t index) {
    return DownloadWhole(context_.link, code, index, {context_.connected, context_.host, {}});
}

void PlayImportOperation::ShowRemovalOnce() {
    // Once per run: a watch plugged in again during the run and pulled once more needs no second box.
    if (removalShown_) return;
    removalShown_ = true;
    context_.host.ShowMessage(app::kDeviceRemovedText, app::kErrorCaption, app::MessageStyle::Error);
}

bool PlayImportOperation::Arrived(const DownloadResult& download, const std::string& part) {
    if (download.end == DownloadEnd::Complete) return true;
    if (download.end == DownloadEnd::RemovalNoticed) ShowRemovalOnce();
    outcome_.Drop(part + " (" + download.failure + ")");
    return false;
}

void PlayImportOperation::ImportWorker() {
    outcome_.Reset();
    removalShown_ = false;
    received_ = {context_.link.Identity().modelIndex, static_cast<std::uint32_t>(context_.link.PayloadSize()), {}, {}};
    archiveFolder_.clear();
    archiveWarning_.clear();
    context_.host.EnterBusy();
    // The file is closed when it goes, if a failed write has not closed it already.
    if (auto file = FileCsvOutput::Create(outputPath_); !file)
        outcome_.Fail(file.error().detail);
    else if (format_ == ImportFormat::Csv)
        WriteImport(**file);
    else
        WriteMapDocument(**file);
    ShowIdleConnected();
    context_.host.LeaveBusy();
}

void PlayImportOperation::WriteImport(CsvOutput& file) {
    FailureCountingOutput output(file);
    auto created = PlayCsvWriter::Create(output, context_.link.Identity().modelIndex);
    if (!created) {
        outcome_.Fail(created.error().detail);
        return;
    }
    PlayCsvWriter& writer = *created;
    // A file without its byte order mark or marker line is no play data file: the run ends before any download.
    if (!writer.WriteByteOrderMark()) {
        outcome_.Fail("cannot write the byte order mark to " + outputPath_);
        return;
    }
    if (!writer.WriteMarkerLine()) {
        outcome_.Fail("cannot write the marker line to " + outputPath_);
        return;
    }
    for (std::uint32_t play = 0; play < playCount_; ++play) {
        const ReceivedPlay* received = ImportPlay(play);
        if (!received) continue;
        // Lines are numbered with the watch's play number + 1, so a dropped play leaves a gap.
        if (!writer.WritePlay(play, received->data.Bytes(), received->data.byteCount))
            outcome_.Drop(PlayPart(play) + " (not written: " + outputPath_ + " was closed after a failed write)");
    }
    if (swingCount_ != 0 && ImportSwingData()) {
        const bool wasOpen = output.IsOpen();
        const int failures = output.Failures();
        writer.WriteSwingSection(received_.swing->Bytes(), received_.swing->byteCount);
        if (!wasOpen || output.Failures() != failures)
            outcome_.Drop(std::string(kSwingPart) + " (not written whole to " + outputPath_ + ")");
    }
    KeepArchive();
    context_.host.SetProgressText(app::kDoneText);
    outcome_.Finish();
}

void PlayImportOperation::WriteMapDocument(CsvOutput& file) {
    // The same downloads as for the CSV file; the document is written once every play has arrived.
    for (std::uint32_t play = 0; play < playCount_; ++play) ImportPlay(play);
    if (swingCount_ != 0) ImportSwingData();
    auto decoder = RoundDecoder::Create();
    if (!decoder) {
        outcome_.Fail(decoder.error().detail);
        return;
    }
    std::vector<DecodedPlay> plays;
    for (const ReceivedPlay& play : received_.plays)
        plays.push_back(decoder->Decode(play.index, play.data.Bytes(), play.data.byteCount));
    const std::string document =
        format_ == ImportFormat::Gpx ? GpxDocument(plays, CurrentUtcOffsetMinutes()) : KmlDocument(plays);
    if (!file.Write(document)) outcome_.Drop("every play (cannot write " + outputPath_ + ")");
    KeepArchive();
    context_.host.SetProgressText(app::kDoneText);
    outcome_.Finish();
}

const ReceivedPlay* PlayImportOperation::ImportPlay(std::uint32_t index) {
    const DownloadResult download = Download(kPlayDownload, index);
    if (!Arrived(download, PlayPart(index))) return nullptr;
    context_.host.SetProgress(100);
    const auto bytes = download.data.Bytes();
    received_.plays.push_back({index, {download.data.byteCount, {bytes.begin(), bytes.end()}}});
    return &received_.plays.back();
}

bool PlayImportOperation::ImportSwingData() {
    const DownloadResult download = Download(kSwingDownload, 0);
    if (!Arrived(download, kSwingPart)) return false;
    context_.host.SetProgress(100);
    const auto bytes = download.data.Bytes();
    received_.swing = ReceivedData{download.data.byteCount, {bytes.begin(), bytes.end()}};
    return true;
}

void PlayImportOperation::KeepArchive() {
    // The archive is a copy for later conversions; the file the user chose is the import's result.
    auto folder = WritePlayArchive(archiveRoot_, context_.host.Now(), received_);
    if (folder)
        archiveFolder_ = *folder;
    else
        archiveWarning_ = "import archive not kept: " + folder.error().detail;
}

void PlayImportOperation::OnTestBinClicked() {
    outcome_.Reset();
    context_.host.SetProgressText("");
    view_.SetTestBinEnabled(false);
    const auto available = Query(kDumpQuery);
    if (!available || *available == 0) {
        view_.SetTestBinEnabled(true);
        outcome_.Fail(available ? "the watch holds no test dump"
                                : available.error().WithContext("test dump query").detail);
        return;
    }
    context_.host.StartWorker([this] { DumpWorker(); });
}

void PlayImportOperation::DumpWorker() {
    outcome_.Reset();
    removalShown_ = false;
    app::PageHost& host = context_.host;
    host.EnterBusy();
    if (auto file = FileCsvOutput::Create(dumpFile_); !file) {
        outcome_.Fail(file.error().detail);
    } else {
        CsvOutput& dump = **file;
        // Each whole block goes to the file as it arrives; nothing is converted or cut to the announced size.
        DownloadSteps steps{context_.connected, host, [&](std::uint32_t block, std::span<const std::uint8_t> bytes) {
                                if (dump.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()}))
                                    return Status{};
                                return Status{Error{ErrorKind::Io, "cannot write block " + std::to_string(block) +
                                                                       " to " + dumpFile_.string()}};
                            }};
        {
            const DownloadResult download = DownloadWhole(context_.link, kDumpDownload, 0, steps);
            if (download.end == DownloadEnd::Complete) {
                host.SetProgress(100);
                outcome_.Finish();
            } else {
                if (download.end == DownloadEnd::RemovalNoticed) ShowRemovalOnce();
                outcome_.Fail("test dump: " + download.failure);
            }
        }
        // The page's end step shows this text on every path once the file exists.
        host.SetProgressText(app::kDoneText);
        dump.Close();
    }
    view_.SetTestBinEnabled(true);
    host.LeaveBusy();
}

}  // namespace zomera::playdata

// The play data page: the import click's queries and save dialog, the import worker writing the CSV file play by
// play as the downloads arrive, and the test dump written block by block.
#include "playdata/play_import_operation.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "app/page_texts.h"
#include "playdata/csv_output.h"
#include "playdata/play_csv_writer.h"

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

std::vector<app::FileFilter> CsvFilters() {
    return {{"CSV Files(*.csv)", {"*.csv"}}, {"All File(*.*)", {"*"}}};
}

std::string DefaultFileName(const app::LocalTime& now) {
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

PlayImportOperation::PlayImportOperation(app::PageContext context, PlayPageView& view, std::filesystem::path dumpFile)
    : context_(context), view_(view), dumpFile_(std::move(dumpFile)) {}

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
    const auto path = host.SaveFile(kSaveTitle, CsvFilters(), DefaultFileName(host.Now()));
    if (!path) {
        ShowIdleConnected();
        outcome_.Fail("no file chosen");
        return;
    }
    outputPath_ = *path;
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
    context_.host.EnterBusy();
    if (auto file = FileCsvOutput::Create(outputPath_); !file)
        outcome_.Fail(file.error().detail);
    else
        WriteImport(**file);  // the file is closed when it goes, if a failed write has not closed it already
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
        const std::string part = PlayPart(play);
        const DownloadResult download = Download(kPlayDownload, play);
        if (!Arrived(download, part)) continue;
        context_.host.SetProgress(100);
        // Lines are numbered with the watch's play number + 1, so a dropped play leaves a gap.
        if (!writer.WritePlay(play, download.data.Bytes(), download.data.byteCount))
            outcome_.Drop(part + " (not written: " + outputPath_ + " was closed after a failed write)");
    }
    if (swingCount_ != 0) {
        const bool wasOpen = output.IsOpen();
        const int failures = output.Failures();
        if (ImportSwingData(writer) && (!wasOpen || output.Failures() != failures))
            outcome_.Drop(std::string(kSwingPart) + " (not written whole to " + outputPath_ + ")");
    }
    context_.host.SetProgressText(app::kDoneText);
    outcome_.Finish();
}

bool PlayImportOperation::ImportSwingData(PlayCsvWriter& writer) {
    const DownloadResult download = Download(kSwingDownload, 0);
    if (!Arrived(download, kSwingPart)) return false;
    context_.host.SetProgress(100);
    writer.WriteSwingSection(download.data.Bytes(), download.data.byteCount);
    return true;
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

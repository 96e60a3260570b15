// The play data page: the import click's queries and save dialog, the import worker, and the test dump.
#include "pages/play_data_page_presenter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/common/output_file.h"
#include "core/jobs/play_jobs.h"
#include "core/jobs/watch_import.h"
#include "pages/page_texts.h"

namespace zomera::pages {
namespace {

constexpr const char* kNoPlayDataText = "プレーデータがありません。";
constexpr const char* kSaveTitle = "";  // the save dialog keeps its own title
constexpr const char* kDefaultNameFormat = "%04d%02d%02d_%02d%02d%02d.csv";
// The images of the import button.
constexpr ButtonImages kImportButton{ButtonImage::ImportHover,       ButtonImage::ImportIdle,
                                     ButtonImage::ImportPressed,     ButtonImage::ImportOfflineHover,
                                     ButtonImage::ImportOfflineIdle, ButtonImage::ImportOfflinePressed};

// The CSV filter stays first and in effect when the dialog opens; GPX and KML choose a map export instead.
std::vector<FileFilter> SaveFilters() {
    return {{"CSV Files(*.csv)", {"*.csv"}},
            {"All File(*.*)", {"*"}},
            {"GPX Files(*.gpx)", {"*.gpx"}},
            {"KML Files(*.kml)", {"*.kml"}}};
}
constexpr int kGpxFilter = 2;
constexpr int kKmlFilter = 3;

jobs::ImportFormat FormatOfFilter(int filter) {
    if (filter == kGpxFilter) return jobs::ImportFormat::Gpx;
    if (filter == kKmlFilter) return jobs::ImportFormat::Kml;
    return jobs::ImportFormat::Csv;
}

// A typed .gpx or .kml extension (any case) chooses that format; .csv, no extension or another one keeps what
// the dialog's filter chose, so "round.gpx" never receives CSV lines.
jobs::ImportFormat FormatOfChoice(const std::string& path, int filter) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".gpx") return jobs::ImportFormat::Gpx;
    if (extension == ".kml") return jobs::ImportFormat::Kml;
    return FormatOfFilter(filter);
}

std::string DefaultFileName(const LocalTime& now) {
    char name[64];
    std::snprintf(name, sizeof name, kDefaultNameFormat, now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    return name;
}

std::vector<std::string> DroppedTexts(const std::vector<jobs::DroppedPart>& dropped) {
    std::vector<std::string> texts;
    for (const auto& part : dropped) texts.push_back(jobs::DroppedPartText(part));
    return texts;
}

}  // namespace

PlayDataPagePresenter::PlayDataPagePresenter(PageContext context, PlayDataPageView& view,
                                             std::filesystem::path dumpFile, std::filesystem::path libraryRoot)
    : context_(context),
      view_(view),
      button_(view, context.connected, kImportButton),
      dumpFile_(std::move(dumpFile)),
      libraryRoot_(std::move(libraryRoot)) {}

jobs::JobControl PlayDataPagePresenter::Control() {
    jobs::JobControl control;
    control.watchPresent = [this] { return !(removalNoticed_ = !context_.connected.load()); };
    control.progress = [this](const jobs::Progress& progress) { context_.host.SetProgress(progress.percent); };
    return control;
}

void PlayDataPagePresenter::ShowRemovalOnce() {
    // Once per run: a watch plugged in again during the run and pulled once more needs no second box.
    if (!removalNoticed_ || removalShown_) return;
    removalShown_ = true;
    context_.host.ShowMessage(kDeviceRemovedText, kErrorCaption, MessageKind::Error);
}

void PlayDataPagePresenter::OnImportClicked() {
    PageHost& host = context_.host;
    lastRun_.Record(LastRun{});
    outputPath_.clear();
    counts_ = {};
    host.SetProgress(0);
    host.SetProgressText("");
    if (!button_.ConnectedCopy()) {
        button_.Refuse(host);
        lastRun_.Fail("no watch connected");
        return;
    }
    button_.ShowBusy();
    const auto counts = jobs::QueryPlayDataCounts(context_.link);
    if (!counts) {
        button_.ShowIdleConnected();
        lastRun_.Fail(counts.error().detail);
        return;
    }
    counts_ = *counts;
    if (counts_.plays == 0 && counts_.swingRecords == 0) {
        button_.ShowIdleConnected();
        host.SetProgress(100);
        host.SetProgressText(kNoPlayDataText);
        lastRun_.Record(Status{});
        return;
    }
    const auto path = host.SaveFile(kSaveTitle, SaveFilters(), DefaultFileName(host.Now()));
    if (!path) {
        button_.ShowIdleConnected();
        lastRun_.Fail("no file chosen");
        return;
    }
    outputPath_ = *path;
    format_ = FormatOfChoice(outputPath_, host.ChosenSaveFilter());
    host.StartWorker([this] { ImportWorker(); });
}

void PlayDataPagePresenter::ImportWorker() {
    lastRun_.Record(LastRun{});
    report_ = {};
    removalNoticed_ = removalShown_ = false;
    context_.host.EnterBusy();
    const jobs::WatchImportRequest request{counts_, format_, outputPath_, libraryRoot_};
    const jobs::PlayImportHooks hooks{Control(), [this](const jobs::DroppedPart&) { ShowRemovalOnce(); }, {}};
    auto imported = jobs::ImportFromWatch(context_.link, request, hooks);
    if (!imported) {
        lastRun_.Fail(imported.error().detail);
    } else {
        report_ = std::move(*imported);
        context_.host.SetProgressText(kDoneText);
        lastRun_.Record(LastRun{true, {}, DroppedTexts(report_.dropped)});
    }
    button_.ShowIdleConnected();
    context_.host.LeaveBusy();
}

void PlayDataPagePresenter::OnTestBinClicked() {
    lastRun_.Record(LastRun{});
    context_.host.SetProgressText("");
    view_.SetTestBinEnabled(false);
    const auto available = jobs::QueryTestDump(context_.link);
    if (!available || *available == 0) {
        view_.SetTestBinEnabled(true);
        lastRun_.Fail(available ? "the watch holds no test dump" : available.error().detail);
        return;
    }
    context_.host.StartWorker([this] { DumpWorker(); });
}

void PlayDataPagePresenter::DumpWorker() {
    lastRun_.Record(LastRun{});
    removalNoticed_ = removalShown_ = false;
    PageHost& host = context_.host;
    host.EnterBusy();
    if (auto file = OutputFile::Create(dumpFile_); !file) {
        lastRun_.Fail(file.error().detail);
    } else {
        const Status dumped = jobs::DownloadTestDump(context_.link, **file, Control());
        ShowRemovalOnce();
        // A cut dump never replaces a whole one; a whole one may still fail to reach its place.
        if (!dumped) (*file)->Discard();
        lastRun_.Record(dumped ? (*file)->Finish() : dumped);
        // The page's end step shows this text on every path once the file exists.
        host.SetProgressText(kDoneText);
    }
    view_.SetTestBinEnabled(true);
    host.LeaveBusy();
}

}  // namespace zomera::pages

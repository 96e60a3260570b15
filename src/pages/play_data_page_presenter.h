// PlayDataPagePresenter: the play data page: its import button following the connection, the import of every
// play and the swing records into one CSV (or GPX or KML) file, and the hidden test dump into "test.bin".
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/jobs/play_import_job.h"
#include "core/playdata/play_archive.h"
#include "core/rounds/round_library.h"
#include "pages/following_button.h"
#include "pages/last_run.h"
#include "pages/page_context.h"

namespace zomera::pages {

// What the play data page shows: its import button and the hidden "Test bin" button.
class PlayDataPageView : public ImageButtonView {
  public:
    virtual void SetTestBinEnabled(bool enabled) = 0;
};

class PlayDataPagePresenter {
  public:
    // `dumpFile` is where the test dump goes; a relative path is taken from the process's current directory.
    // Every import also keeps the rounds it received in the round library at `libraryRoot`.
    PlayDataPagePresenter(PageContext context, PlayDataPageView& view, std::filesystem::path dumpFile = "test.bin",
                          std::filesystem::path libraryRoot = rounds::DefaultLibraryRoot());

    // Window thread: set-up, the one-second timer tick and the two buttons. The clicks' queries block the
    // calling thread for as long as the exchanges take.
    void SetUp() { button_.SetUp(); }
    void OnTimer() { button_.OnTimer(); }
    void OnImportClicked();
    void OnTestBinClicked();

    // The workers' bodies, started by the clicks on the host's worker thread.
    void ImportWorker();
    void DumpWorker();

    LastRun Outcome() const { return lastRun_.Get(); }
    // After an import run: what arrived whole and the ids of the rounds new to the library.
    const playdata::PlayArchive& Received() const { return report_.received; }
    const std::vector<std::string>& RoundsAdded() const { return report_.roundsAdded; }
    const std::string& LibraryWarning() const { return report_.libraryWarning; }

  private:
    // The job's control: the connected flag before each block, progress to the bar; a removal it notices is
    // shown once per run.
    jobs::JobControl Control();
    void ShowRemovalOnce();

    PageContext context_;
    PlayDataPageView& view_;
    FollowingButton button_;
    const std::filesystem::path dumpFile_;
    const std::filesystem::path libraryRoot_;
    LastRunRecord lastRun_;

    // Set by the import click before its worker starts; the worker only reads them.
    std::string outputPath_;
    jobs::PlayDataCounts counts_;
    jobs::ImportFormat format_ = jobs::ImportFormat::Csv;

    // Worker only, read once it has ended.
    jobs::PlayImportReport report_;
    bool removalNoticed_ = false;
    bool removalShown_ = false;  // "Device removed!" appears at most once per run
};

}  // namespace zomera::pages

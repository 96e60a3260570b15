// PlayImportOperation: the play data page's behaviour: its button following the connection, the import of every
// play and the swing records into one CSV (or GPX or KML) file with an archive of the received bytes, and the
// hidden test dump into "test.bin".
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "pages/image_button_view.h"
#include "pages/page_context.h"
#include "core/common/result.h"
#include "core/playdata/play_archive.h"
#include "core/jobs/play_download.h"

namespace zomera {
class CsvOutput;
}

namespace zomera::playdata {

// What the play data page shows: its import button and the hidden "Test bin" button.
class PlayPageView : public app::ImageButtonView {
  public:
    virtual void SetTestBinEnabled(bool enabled) = 0;
};

// What the import writes, by the save dialog's filter.
enum class ImportFormat { Csv, Gpx, Kml };

class PlayImportOperation {
  public:
    // Bitmap ids of the import button: connected pair, not-connected pair, and the single images.
    static constexpr int kConnectedHover = 138, kConnectedIdle = 137, kBusyImage = 139;
    static constexpr int kNotConnectedHover = 151, kNotConnectedIdle = 150, kRefusingImage = 152;

    // `dumpFile` is where the test dump goes; a relative path is taken from the process's current directory.
    // Every import also keeps what it received in a new folder under `archiveRoot`.
    PlayImportOperation(app::PageContext context, PlayPageView& view, std::filesystem::path dumpFile = "test.bin",
                        std::filesystem::path archiveRoot = DefaultArchiveRoot());

    // Window thread: set-up, the one-second timer tick and the two buttons. The clicks' queries block the
    // calling thread for as long as the exchanges take.
    void SetUp();
    void OnTimer();
    void OnImportClicked();
    void OnTestBinClicked();

    // The workers' bodies, started by the clicks on the host's worker thread.
    void ImportWorker();
    void DumpWorker();

    app::OperationOutcome Outcome() const { return outcome_.Get(); }
    // The file the save dialog named on the last import click; empty when none was chosen.
    const std::string& OutputPath() const { return outputPath_; }
    ImportFormat Format() const { return format_; }
    // After an import run: what arrived whole, the archive folder written (empty when none was), and why the
    // archive could not be written (empty when it was); an archive failure never fails the import.
    const PlayArchive& Received() const { return received_; }
    const std::filesystem::path& ArchiveFolder() const { return archiveFolder_; }
    const std::string& ArchiveWarning() const { return archiveWarning_; }

  private:
    Result<std::uint32_t> Query(std::uint32_t code);
    void ShowPairFor(int connected);
    void ShowIdleConnected();
    void WriteImport(CsvOutput& file);
    void WriteMapDocument(CsvOutput& file);
    void KeepArchive();
    // Downloads the swing records into received_.swing; false when they did not arrive whole (and were
    // recorded as dropped).
    bool ImportSwingData();
    // Downloads play `index` and keeps it in received_; nullptr when it did not arrive whole.
    const ReceivedPlay* ImportPlay(std::uint32_t index);
    DownloadResult Download(std::uint32_t code, std::uint32_t index);
    // True when `download` is whole; otherwise records `part` as dropped, after the removal message if due.
    bool Arrived(const DownloadResult& download, const std::string& part);
    void ShowRemovalOnce();

    app::PageContext context_;
    PlayPageView& view_;
    const std::filesystem::path dumpFile_;
    const std::filesystem::path archiveRoot_;
    app::OutcomeRecord outcome_;
    std::atomic<int> connectedCopy_{0};  // g_connected as the import button last showed it

    // Set by the import click before its worker starts; the worker only reads them.
    std::string outputPath_;
    std::uint32_t playCount_ = 0;
    std::uint32_t swingCount_ = 0;
    ImportFormat format_ = ImportFormat::Csv;

    // Worker only, read once it has ended.
    PlayArchive received_;
    std::filesystem::path archiveFolder_;
    std::string archiveWarning_;

    bool removalShown_ = false;  // worker only: "Device removed!" appears at most once per run
};

}  // namespace zomera::playdata

// The play data import: every recorded play and the swing records downloaded and written into one file (CSV, or
// a GPX or KML map document), and the rounds that arrived kept in the round library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/common/output_file.h"
#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/jobs/job_control.h"
#include "core/jobs/play_jobs.h"
#include "core/playdata/play_archive.h"

namespace zomera::jobs {

enum class ImportFormat { Csv, Gpx, Kml };

struct PlayImportRequest {
    PlayDataCounts counts;  // as the queries answered before the file was chosen
    ImportFormat format = ImportFormat::Csv;
    std::string outputName;             // the output file's name, for the reasons given
    std::filesystem::path libraryRoot;  // the round library's folder; empty: nothing kept
};

// Which part of the watch's play data a dropped part is.
enum class ImportPart {
    Play,          // one recorded play
    SwingRecords,  // the swing records
    EveryPlay,     // the plays of a map document that could not be written
};

// A part of the import left out of the file, and why.
struct DroppedPart {
    ImportPart part = ImportPart::Play;
    std::uint32_t play = 0;  // the play's index (0-based) for ImportPart::Play
    Error reason;
};

// The part as diagnostics name it, with its reason: "play 2 (block 0: reply CRC mismatch)", "swing records (…)".
std::string DroppedPartText(const DroppedPart& dropped);

struct PlayImportReport {
    playdata::PlayArchive received;        // what arrived whole
    std::vector<DroppedPart> dropped;      // parts missing from the file, in the order they were dropped
    std::vector<std::string> roundsAdded;  // ids of the rounds new to the library
    std::string libraryWarning;            // why the rounds could not be kept; never fails the import
};

struct PlayImportHooks {
    JobControl control;
    // Told at once when a part is dropped (between downloads, with no lock held).
    std::function<void(const DroppedPart&)> onDropped;
    // Told, on the job's thread, as soon as the round library has kept new rounds (their ids), before the import
    // ends: for a caller that must record them before anything could cut the run short.
    std::function<void(const std::vector<std::string>&)> onRoundsKept;
};

// Downloads play 0 … N−1 and then the swing records, writing the CSV file play by play as they arrive (a map
// document once all have arrived); a play that does not arrive whole is dropped and the next one follows.
// Fails only when the file cannot be started (its byte order mark or marker line cannot be written) or the
// text converter is missing.
Result<PlayImportReport> ImportPlays(device::DeviceLink& link, const PlayImportRequest& request, OutputSink& file,
                                     const PlayImportHooks& hooks);

}  // namespace zomera::jobs

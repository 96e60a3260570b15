// zomera-cli export (GPX or KML), clubs (statistics of the swing records) and plot (SVG of one play), from the
// watch through the play data import, or from a kept import archive with --from.
#include "cli/export_commands.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/playdata_commands.h"
#include "core/playdata/club_statistics.h"
#include "core/common/csv_output.h"
#include "core/playdata/gpx_writer.h"
#include "core/playdata/kml_writer.h"
#include "core/playdata/play_archive.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/round_svg.h"

namespace zomera::cli {
namespace {

// The save dialog's filters of the map formats, after "CSV Files(*.csv)" and "All File(*.*)".
constexpr int kGpxFilter = 2;
constexpr int kKmlFilter = 3;
// The CSV of an import made only for its data is not kept.
constexpr const char* kDiscardedCsv = "/dev/null";

struct SourceOptions {
    std::optional<std::string> archive;
};

void AddSourceOption(CLI::App& command, SourceOptions& source) {
    command.add_option("--from", source.archive, "Read a kept import archive folder instead of the watch");
}

// The plays and swing records: from the archive, or imported from the watch (which keeps an archive too).
std::optional<playdata::PlayArchive> LoadSource(const DeviceOptions& options, const SourceOptions& source) {
    if (source.archive) {
        auto archive = playdata::LoadPlayArchive(*source.archive);
        if (!archive) {
            PrintDiagnostic("cannot use the import archive: " + archive.error().detail);
            return std::nullopt;
        }
        return std::move(archive).value();
    }
    std::optional<playdata::PlayArchive> received;
    RunWatchImport(options, kDiscardedCsv, 0, [&received](const playdata::PlayImportOperation& operation) {
        received = operation.Received();
        return kExitOk;
    });
    return received;
}

std::optional<std::vector<playdata::DecodedPlay>> DecodePlays(const playdata::PlayArchive& archive) {
    auto decoder = playdata::RoundDecoder::Create();
    if (!decoder) {
        PrintDiagnostic(decoder.error().detail);
        return std::nullopt;
    }
    std::vector<playdata::DecodedPlay> plays;
    for (const auto& play : archive.plays)
        plays.push_back(decoder->Decode(play.index, play.data.Bytes(), play.data.byteCount));
    return plays;
}

int WriteTextFile(const std::string& path, const std::string& text) {
    auto file = FileCsvOutput::Create(path);
    if (!file) {
        PrintDiagnostic(file.error().detail);
        return kExitFailed;
    }
    if (!(*file)->Write(text)) {
        PrintDiagnostic("cannot write " + path);
        return kExitFailed;
    }
    std::cout << path << '\n';
    return kExitOk;
}

struct ExportOptions {
    SourceOptions source;
    std::optional<std::string> gpx;
    std::optional<std::string> kml;
};

int RunExport(const DeviceOptions& options, const ExportOptions& exportOptions) {
    const bool gpx = exportOptions.gpx.has_value();
    const std::string& output = gpx ? *exportOptions.gpx : *exportOptions.kml;
    if (!exportOptions.source.archive) {
        // The window's way: the import with the GPX or KML filter chosen in the save dialog.
        return RunWatchImport(options, output, gpx ? kGpxFilter : kKmlFilter,
                              [](const playdata::PlayImportOperation& operation) {
                                  if (!operation.OutputPath().empty()) std::cout << operation.OutputPath() << '\n';
                                  return kExitOk;
                              });
    }
    const auto archive = LoadSource(options, exportOptions.source);
    if (!archive) return kExitFailed;
    const auto plays = DecodePlays(*archive);
    if (!plays) return kExitFailed;
    return WriteTextFile(output, gpx ? playdata::GpxDocument(*plays, playdata::CurrentUtcOffsetMinutes())
                                     : playdata::KmlDocument(*plays));
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string OptionalFixed(const std::optional<double>& value, int decimals, const char* none) {
    return value ? Fixed(*value, decimals) : none;
}

std::string ClubTable(const std::vector<playdata::ClubStatistics>& rows) {
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, "%4s %5s %7s %7s %6s %7s %6s %6s %6s\n", "club", "shots", "mean", "median", "sd",
                  "peak", "head", "ball", "smash");
    text += line;
    for (const auto& row : rows) {
        std::snprintf(line, sizeof line, "%4u %5zu %7.1f %7.1f %6.1f %7s %6.1f %6.1f %6s\n", row.club, row.shots,
                      row.meanDistance, row.medianDistance, row.standardDeviation,
                      OptionalFixed(row.peakAverage, 1, "-").c_str(), row.meanHeadSpeed, row.meanBallSpeed,
                      OptionalFixed(row.smashFactor, 2, "-").c_str());
        text += line;
    }
    return text;
}

std::string ClubCsv(const std::vector<playdata::ClubStatistics>& rows) {
    std::string text = "club,shots,mean,median,sd,peak,head speed,ball speed,smash\n";
    for (const auto& row : rows)
        text += std::to_string(row.club) + "," + std::to_string(row.shots) + "," + Fixed(row.meanDistance, 2) + "," +
                Fixed(row.medianDistance, 2) + "," + Fixed(row.standardDeviation, 2) + "," +
                OptionalFixed(row.peakAverage, 2, "") + "," + Fixed(row.meanHeadSpeed, 2) + "," +
                Fixed(row.meanBallSpeed, 2) + "," + OptionalFixed(row.smashFactor, 3, "") + "\n";
    return text;
}

struct ClubsOptions {
    SourceOptions source;
    std::optional<std::string> csv;
};

int RunClubs(const DeviceOptions& options, const ClubsOptions& clubsOptions) {
    const auto archive = LoadSource(options, clubsOptions.source);
    if (!archive) return kExitFailed;
    if (!archive->swing) {
        PrintDiagnostic("no swing records to count");
        return kExitFailed;
    }
    const auto shots = playdata::SwingShots(archive->swing->Bytes(), archive->swing->byteCount);
    const auto rows = playdata::ComputeClubStatistics(shots);
    if (clubsOptions.csv) return WriteTextFile(*clubsOptions.csv, ClubCsv(rows));
    std::cout << ClubTable(rows);
    return kExitOk;
}

struct PlotOptions {
    SourceOptions source;
    std::optional<unsigned> play;
    std::string svg;
};

int RunPlot(const DeviceOptions& options, const PlotOptions& plotOptions) {
    const auto archive = LoadSource(options, plotOptions.source);
    if (!archive) return kExitFailed;
    const auto plays = DecodePlays(*archive);
    if (!plays) return kExitFailed;
    if (plays->empty()) {
        PrintDiagnostic("no play to draw");
        return kExitFailed;
    }
    const playdata::DecodedPlay* chosen = &plays->front();
    if (plotOptions.play) {
        chosen = nullptr;
        std::string numbers;
        for (const auto& play : *plays) {
            if (std::uint64_t{play.index} + 1 == *plotOptions.play) chosen = &play;
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(std::uint64_t{play.index} + 1);
        }
        if (!chosen) {
            PrintDiagnostic("no play " + std::to_string(*plotOptions.play) + " (plays: " + numbers + ")");
            return kExitFailed;
        }
    }
    return WriteTextFile(plotOptions.svg, playdata::RoundSvg(*chosen));
}

constexpr const char* kSourceHelp =
    "Source: the connected watch (or --demo / --simulate DIR, given before the command) through the play data\n"
    "import, which keeps an import archive too; or --from ARCHIVE, a folder of ~/.local/share/zomera/imports.\n";

}  // namespace

void AddExportCommands(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    auto exportOptions = std::make_shared<ExportOptions>();
    auto* exporter = app.add_subcommand("export", "Write the plays as GPX 1.1 or KML 2.2 for map viewers");
    AddSourceOption(*exporter, exportOptions->source);
    auto* gpx = exporter->add_option("--gpx", exportOptions->gpx,
                                     "GPX file to write (one track per play, "
                                     "shots and putts as waypoints)");
    auto* kml = exporter->add_option("--kml", exportOptions->kml,
                                     "KML file to write (a line per hole, a point "
                                     "per shot and putt)");
    gpx->excludes(kml);
    exporter->footer(std::string("Example: zomera-cli --demo export --gpx /tmp/round.gpx\n") + kSourceHelp +
                     "Times are the watch's clock written with this computer's UTC offset.\n"
                     "Prints the written file.\n"
                     "Exit status: 0 written, 1 no watch, a damaged archive, plays left out or a failed write, "
                     "2 usage error.");
    exporter->callback([&run, &options, exportOptions] {
        if (!exportOptions->gpx && !exportOptions->kml) throw CLI::RequiredError("--gpx or --kml");
        run.action = [&options, exportOptions] { return RunExport(options, *exportOptions); };
    });

    auto clubsOptions = std::make_shared<ClubsOptions>();
    auto* clubs = app.add_subcommand("clubs", "Distance and speed statistics per club from the swing records");
    AddSourceOption(*clubs, clubsOptions->source);
    clubs->add_option("--csv", clubsOptions->csv, "Write the table as a CSV file instead of printing it");
    clubs->footer(
        std::string("Example: zomera-cli --demo clubs\n") + kSourceHelp +
        "Per club number: shots, mean, median and standard deviation of the distance, peak (mean of the longest\n"
        "quarter, from 4 shots on), mean head and ball speed, smash factor (ball speed / head speed over the\n"
        "shots with a head speed). Values as the watch stores them.\n"
        "Exit status: 0 printed or written, 1 no watch, no swing records, a damaged archive or a failed write,\n"
        "2 usage error.");
    clubs->callback([&run, &options, clubsOptions] {
        run.action = [&options, clubsOptions] { return RunClubs(options, *clubsOptions); };
    });

    auto plotOptions = std::make_shared<PlotOptions>();
    auto* plot = app.add_subcommand("plot", "Draw one play as an SVG picture");
    AddSourceOption(*plot, plotOptions->source);
    plot->add_option("--play", plotOptions->play, "The play to draw, numbered as in the CSV (default: the first)");
    plot->add_option("--svg", plotOptions->svg, "SVG file to write")->required();
    plot->footer(std::string("Example: zomera-cli --demo plot --svg docs/round.svg\n") + kSourceHelp +
                 "Prints the written file.\n"
                 "Exit status: 0 written, 1 no watch, no such play, a damaged archive or a failed write, "
                 "2 usage error.");
    plot->callback([&run, &options, plotOptions] {
        run.action = [&options, plotOptions] { return RunPlot(options, *plotOptions); };
    });
}

}  // namespace zomera::cli

// zomera-cli export (GPX or KML), clubs (statistics of the swing records) and plot (SVG of one play), from the
// watch through the play data import, or from a round's folder or an import archive with --from.
#include "cli/export_commands.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/watch_import.h"
#include "core/common/line_format.h"
#include "core/common/output_file.h"
#include "core/playdata/club_statistics.h"
#include "core/playdata/gpx_writer.h"
#include "core/playdata/kml_writer.h"
#include "core/playdata/play_archive.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/round_svg.h"

namespace zomera::cli {
namespace {

// Each command's failure line is named with one of these.
constexpr const char* kExportWhat = "export";
constexpr const char* kClubsWhat = "clubs";
constexpr const char* kPlotWhat = "plot";
// The units the watch stores the swing records in: carry in yards, head and ball speed in metres per second.
constexpr const char* kDistanceUnit = "yd";
constexpr const char* kSpeedUnit = "m/s";

// An absent archive means the watch is the source; the optional, not an empty string, decides.
struct SourceOptions {
    std::optional<std::string> archive;
};

void AddSourceOption(CLI::App& command, SourceOptions& source) {
    command.add_option("--from", source.archive,
                       "Read a round's folder or an import archive folder instead of the watch");
}

// The plays and swing records: from the archive, or imported from the watch (which keeps the rounds too).
Result<playdata::PlayArchive> LoadSource(const DeviceOptions& options, const SourceOptions& source) {
    // With --from, the watch is never contacted, and a load error gets context saying the import
    // archive could not be used.
    if (source.archive) {
        auto archive = playdata::LoadPlayArchive(*source.archive);
        if (!archive) return archive.error().WithContext("cannot use the import archive");
        return archive;
    }
    // From the watch, the plays come through a CSV import, whose received archive is moved out and
    // returned.
    auto imported = ReceivePlays(options, jobs::ImportFormat::Csv, std::nullopt);
    if (!imported) return imported.error();
    return std::move(imported->received);
}

// Writes text through OutputFile and prints the path on stdout only after Finish has succeeded, so
// a printed path is a finished file.
CommandResult WriteTextFile(const std::string& what, const std::string& path, const std::string& text) {
    auto file = OutputFile::Create(path);
    if (!file) return Failed(what, file.error());
    (*file)->Write(text);
    if (Status finished = (*file)->Finish(); !finished) return Failed(what, finished.error());
    std::cout << path << '\n';
    return Done();
}

// --gpx and --kml exclude each other and one of them is required, both checked at parse time, so
// RunExport can rely on exactly one being set.
struct ExportOptions {
    SourceOptions source;
    std::optional<std::string> gpx;
    std::optional<std::string> kml;
    std::optional<std::string> timeZone;
};

// The tz database's folder; TZDIR moves it as it moves it for the C library.
std::filesystem::path ZoneInfoFolder() {
    // An empty TZDIR counts as unset.
    const char* folder = std::getenv("TZDIR");
    return folder && *folder ? folder : "/usr/share/zoneinfo";
}

// A tz database name ("Europe/Berlin"): a zone file below the tz database's folder. The C library would take an
// unknown name for UTC without a word, so it is refused here.
std::string CheckTimeZone(const std::string& zone) {
    // Returns an empty string for a valid zone and a message otherwise, as CLI11 validators do.
    // Empty names, absolute names and any ".." part are refused before the file system is asked.
    // "Europe/Berlin" checks FOLDER/Europe/Berlin, while "/etc/localtime" and "../x" fail at once.
    const std::filesystem::path name(zone);
    bool inside = !zone.empty() && name.is_relative();
    for (const auto& part : name) inside = inside && part != "..";
    // The error_code overload makes a missing or unreadable folder a refusal rather than an
    // exception.
    std::error_code error;
    if (inside && std::filesystem::is_regular_file(ZoneInfoFolder() / name, error)) return {};
    return "unknown time zone " + zone + " (a tz database name such as Europe/Berlin, see " +
           ZoneInfoFolder().string() + ")";
}

CommandResult RunExport(const DeviceOptions& options, const ExportOptions& exportOptions) {
    // Without --gpx, --kml is set; the callback ensures one of them.
    const bool gpx = exportOptions.gpx.has_value();
    const std::string& output = gpx ? *exportOptions.gpx : *exportOptions.kml;
    // From the watch, the window's way: the import writing a map document instead of the CSV file.
    if (!exportOptions.source.archive)
        return ImportIntoFile(options, kExportWhat, gpx ? jobs::ImportFormat::Gpx : jobs::ImportFormat::Kml, output);
    // From an archive, the plays are decoded here. GPX times take the local UTC offset per date,
    // which follows TZ as set in the callback; KML gets no offset function.
    const auto archive = LoadSource(options, exportOptions.source);
    if (!archive) return Failed(kExportWhat, archive.error());
    const auto plays = playdata::DecodePlays(*archive);
    if (!plays) return Failed(kExportWhat, plays.error());
    return WriteTextFile(
        kExportWhat, output,
        gpx ? playdata::GpxDocument(*plays, playdata::LocalUtcOffsetMinutes) : playdata::KmlDocument(*plays));
}

// Formats printf-style, with the precision as an argument: Fixed(187.26, 1) gives "187.3".
std::string Fixed(double value, int decimals) {
    std::string text;
    AppendFormat(text, "%.*f", decimals, value);
    return text;
}

// none stands for a missing value: "-" in the table, an empty field in the CSV.
std::string OptionalFixed(const std::optional<double>& value, int decimals, const char* none) {
    return value ? Fixed(*value, decimals) : none;
}

// The column widths of both header lines match the row format. The unit line has eight fields,
// leaving smash, a ratio, without a unit. Peak and smash are passed as strings so that "-" fits
// when a club lacks them.
std::string ClubTable(const std::vector<playdata::ClubStatistics>& rows) {
    std::string text;
    AppendFormat(text, "%4s %5s %7s %7s %6s %7s %6s %6s %6s\n", "club", "shots", "mean", "median", "sd", "peak", "head",
                 "ball", "smash");
    AppendFormat(text, "%4s %5s %7s %7s %6s %7s %6s %6s\n", "", "", kDistanceUnit, kDistanceUnit, kDistanceUnit,
                 kDistanceUnit, kSpeedUnit, kSpeedUnit);
    for (const auto& row : rows)
        AppendFormat(text, "%4u %5zu %7.1f %7.1f %6.1f %7s %6.1f %6.1f %6s\n", row.club, row.shots, row.meanDistance,
                     row.medianDistance, row.standardDeviation, OptionalFixed(row.peakAverage, 1, "-").c_str(),
                     row.meanHeadSpeed, row.meanBallSpeed, OptionalFixed(row.smashFactor, 2, "-").c_str());
    return text;
}

// Distances and speeds get two decimals and smash gets three; a missing peak or smash leaves its
// field empty. Every field is a number, so none is quoted.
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

// Needs the swing records; an archive without them fails rather than printing an empty table.
CommandResult RunClubs(const DeviceOptions& options, const ClubsOptions& clubsOptions) {
    const auto archive = LoadSource(options, clubsOptions.source);
    if (!archive) return Failed(kClubsWhat, archive.error());
    if (!archive->swing) return Failed(kClubsWhat, "no swing records to count");
    // Shots are read from the swing record bytes up to byteCount, then summarised by
    // ComputeClubStatistics.
    const auto shots = playdata::SwingShots(archive->swing->Bytes(), archive->swing->byteCount);
    const auto rows = playdata::ComputeClubStatistics(shots);
    // --csv writes the rows to a file and prints its path; otherwise the table goes to stdout.
    if (clubsOptions.csv) return WriteTextFile(kClubsWhat, *clubsOptions.csv, ClubCsv(rows));
    std::cout << ClubTable(rows);
    return Done();
}

// play is numbered from 1, as in the CSV; absent means the first decoded play. svg is a required
// option.
struct PlotOptions {
    SourceOptions source;
    std::optional<unsigned> play;
    std::string svg;
};

CommandResult RunPlot(const DeviceOptions& options, const PlotOptions& plotOptions) {
    const auto archive = LoadSource(options, plotOptions.source);
    if (!archive) return Failed(kPlotWhat, archive.error());
    const auto plays = playdata::DecodePlays(*archive);
    if (!plays) return Failed(kPlotWhat, plays.error());
    // With no plays at all, even the default has nothing to draw.
    if (plays->empty()) return Failed(kPlotWhat, "no play to draw");
    const playdata::DecodedPlay* chosen = &plays->front();
    if (plotOptions.play) {
        chosen = nullptr;
        std::string numbers;
        // A play's number is its index plus one, computed in 64 bits so the sum cannot wrap: index
        // 0 is play 1. All numbers are collected for the message, as in "no play 7 (plays: 1, 2,
        // 3)". If two plays share a number, the later one is chosen.
        for (const auto& play : *plays) {
            if (std::uint64_t{play.index} + 1 == *plotOptions.play) chosen = &play;
            numbers += (numbers.empty() ? "" : ", ") + std::to_string(std::uint64_t{play.index} + 1);
        }
        if (!chosen)
            return Failed(kPlotWhat, "no play " + std::to_string(*plotOptions.play) + " (plays: " + numbers + ")");
    }
    return WriteTextFile(kPlotWhat, plotOptions.svg, playdata::RoundSvg(*chosen));
}

// Footer text shared by export, clubs and plot.
constexpr const char* kSourceHelp =
    "Source: the connected watch (or --demo / --simulate DIR, given before the command) through the play data\n"
    "import, which keeps the rounds in the round library too; or --from ARCHIVE, a round's folder of\n"
    "~/.local/share/zomera/rounds (swing-records/… for clubs) or an import archive of an earlier version.\n";

void AddExportCommand(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    auto exportOptions = std::make_shared<ExportOptions>();
    auto* exporter = app.add_subcommand("export", "Write the plays as GPX 1.1 or KML 2.2 for map viewers");
    AddSourceOption(*exporter, exportOptions->source);
    auto* gpx = exporter->add_option("--gpx", exportOptions->gpx,
                                     "GPX file to write (one track per play, "
                                     "shots and putts as waypoints)");
    auto* kml = exporter->add_option("--kml", exportOptions->kml,
                                     "KML file to write (a line per hole, a point "
                                     "per shot and putt)");
    // --gpx together with --kml is a parse error; giving neither is caught in the callback below.
    gpx->excludes(kml);
    // CLI11 runs CheckTimeZone on the value, so an unknown zone fails at parse time.
    exporter
        ->add_option("--timezone", exportOptions->timeZone,
                     "Time zone the rounds were played in, a tz database name (default: this computer's, TZ)")
        ->type_name("ZONE")
        ->check(CLI::Validator(CheckTimeZone, "", "time zone"));
    exporter->footer(std::string("Example: zomera-cli --demo export --gpx /tmp/round.gpx\n") + kSourceHelp +
                     "Times are the watch's clock written with the UTC offset the time zone had on each date\n"
                     "(summer time included); --timezone ZONE for rounds played in another zone.\n"
                     "Prints the written file.\n"
                     "Exit status: 0 written, 1 no watch, a damaged archive, plays left out or a failed write, "
                     "2 usage error.");
    exporter->callback([&run, &options, exportOptions] {
        // Thrown from the callback, this counts as a missing required option, like any other parse
        // error.
        if (!exportOptions->gpx && !exportOptions->kml) throw CLI::RequiredError("--gpx or --kml");
        // The zone of the whole run, set before any job thread starts: the GPX writer asks the C library.
        if (exportOptions->timeZone) {
            // setenv and tzset run during parsing, before any job thread starts, so the whole run
            // uses this zone. The validator has already accepted the name.
            setenv("TZ", exportOptions->timeZone->c_str(), 1);
            tzset();
        }
        run.action = [&options, exportOptions] { return RunExport(options, *exportOptions); };
    });
}

void AddClubsCommand(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    auto clubsOptions = std::make_shared<ClubsOptions>();
    auto* clubs = app.add_subcommand("clubs", "Distance and speed statistics per club from the swing records");
    AddSourceOption(*clubs, clubsOptions->source);
    clubs->add_option("--csv", clubsOptions->csv, "Write the table as a CSV file instead of printing it");
    clubs->footer(
        std::string("Example: zomera-cli --demo clubs\n") + kSourceHelp +
        "Per club number: shots, mean, median and standard deviation of the distance, peak (mean of the longest\n"
        "quarter, from 4 shots on), mean head and ball speed, smash factor (ball speed / head speed over the\n"
        "shots with a head speed). Units as the watch stores them: distances in yards (yd), head and ball speed\n"
        "in metres per second (m/s); the table's second line names them.\n"
        "Exit status: 0 printed or written, 1 no watch, no swing records, a damaged archive or a failed write,\n"
        "2 usage error.");
    clubs->callback([&run, &options, clubsOptions] {
        run.action = [&options, clubsOptions] { return RunClubs(options, *clubsOptions); };
    });
}

void AddPlotCommand(CLI::App& app, CliRun& run, const DeviceOptions& options) {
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

}  // namespace

// Adds export, clubs and plot, in that order. Each stores its action in run, as the course
// commands do.
void AddExportCommands(CLI::App& app, CliRun& run, const DeviceOptions& options) {
    AddExportCommand(app, run, options);
    AddClubsCommand(app, run, options);
    AddPlotCommand(app, run, options);
}

}  // namespace zomera::cli

// zomera-cli rounds list, show, export and delete: the round library, without the watch.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli_command.h"
#include "cli/diagnostics.h"
#include "cli/round_library_use.h"
#include "cli/terminal_text.h"
#include "core/common/line_format.h"
#include "core/common/output_file.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/scorecard.h"
#include "core/rounds/round_export.h"

namespace zomera::cli {
namespace {

constexpr const char* kListWhat = "rounds list";
constexpr const char* kShowWhat = "rounds show";
constexpr const char* kExportWhat = "rounds export";
constexpr const char* kDeleteWhat = "rounds delete";
// Printed on stderr by the table form only; --json prints an empty array instead.
constexpr const char* kNoRoundsNote = "no rounds in the round library (zomera-cli import OUT.csv keeps them)";
// Appended to the detail of a failed load, so a wrong id points at the command that lists the
// valid ones.
constexpr const char* kListHint = " (see zomera-cli rounds list)";
// Stands in for an absent date, time, duration or shot distance, both in the table and on the
// scorecard.
constexpr const char* kNone = "-";
constexpr double kMetresPerKilometre = 1000.0;

// The round's one play decoded; fails only without the text converter.
Result<playdata::DecodedPlay> DecodeRound(const rounds::StoredRound& round) {
    auto decoder = playdata::RoundDecoder::Create();
    if (!decoder) return decoder.error();
    // A new decoder is created on each call, so a missing converter fails only the commands that
    // decode.
    return rounds::DecodeRound(round, *decoder);
}

Result<rounds::StoredRound> LoadRound(const rounds::RoundLibrary& library, const std::string& id) {
    auto round = library.Load(id);
    // The error kind is kept and only the detail grows. Example: a detail "no round X" becomes "no
    // round X (see zomera-cli rounds list)".
    if (!round) return Error{round.error().kind, round.error().detail + kListHint};
    return round;
}

// Hours and minutes, with seconds dropped. Example: 5430 s gives 5430/3600 = 1 and 5430/60 % 60 =
// 30, so "1:30". An absent or negative value prints "-".
std::string Duration(const std::optional<std::int64_t>& seconds) {
    if (!seconds || *seconds < 0) return kNone;
    std::string text;
    AppendFormat(text, "%lld:%02lld", static_cast<long long>(*seconds / 3600),
                 static_cast<long long>(*seconds / 60 % 60));
    return text;
}

// Pads by terminal columns rather than bytes, so course names with multi-byte or wide characters
// still line up. A longer text is returned untruncated and pushes the rest of its row right.
std::string PadTo(const std::string& text, std::size_t columns) {
    const std::size_t used = TerminalColumns(text);
    return used >= columns ? text : text + std::string(columns - used, ' ');
}

// The widths start at the header lengths ("id" is 2, "course" is 6) and grow to the widest id and
// course. The course column goes through PadTo because printf's %-*s counts bytes, not columns.
std::string ListTable(const std::vector<rounds::ListedRound>& listed) {
    std::size_t idWidth = 2, courseWidth = 6;
    for (const auto& round : listed) {
        idWidth = std::max(idWidth, round.stored.id.size());
        courseWidth = std::max(courseWidth, TerminalColumns(TerminalText(round.summary.course)));
    }
    std::string text;
    AppendFormat(text, "%-*s %-10s %-5s %s %5s %7s %5s %8s %7s\n", static_cast<int>(idWidth), "id", "date", "time",
                 PadTo("course", courseWidth).c_str(), "holes", "strokes", "putts", "duration", "walked");
    for (const auto& round : listed) {
        const std::string& id = round.stored.id;
        const playdata::RoundSummary& summary = round.summary;
        std::string walked;
        // Metres are shown as kilometres with one decimal. Example: 6543 m gives "6.5 km".
        AppendFormat(walked, "%.1f km", summary.walkedMetres / kMetresPerKilometre);
        AppendFormat(text, "%-*s %-10s %-5s %s %5u %7u %5u %8s %7s\n", static_cast<int>(idWidth), id.c_str(),
                     summary.date.empty() ? kNone : summary.date.c_str(),
                     summary.time.empty() ? kNone : summary.time.c_str(),
                     PadTo(TerminalText(summary.course), courseWidth).c_str(), summary.holes, summary.strokes,
                     summary.putts, Duration(summary.durationSeconds).c_str(), walked.c_str());
    }
    return text;
}

// Unlike the table, values are raw: the course is not passed through TerminalText, an empty date
// stays "", and an absent duration is null.
std::string ListJson(const std::vector<rounds::ListedRound>& listed) {
    nlohmann::json rounds = nlohmann::json::array();
    for (const auto& round : listed) {
        const playdata::RoundSummary& summary = round.summary;
        rounds.push_back({{"id", round.stored.id},
                          {"date", summary.date},
                          {"time", summary.time},
                          {"course", summary.course},
                          {"holes", summary.holes},
                          {"strokes", summary.strokes},
                          {"putts", summary.putts},
                          {"durationSeconds", summary.durationSeconds ? nlohmann::json(*summary.durationSeconds)
                                                                      : nlohmann::json(nullptr)},
                          {"walkedMetres", summary.walkedMetres}});
    }
    // A name the watch garbled must not make the whole list invalid UTF-8.
    return rounds.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// A library that cannot be read exits 1. An empty library is still success: the table form notes
// it on stderr, and JSON prints an empty array.
CommandResult RunList(bool json) {
    const rounds::RoundsListing listing = ListLibraryRounds();
    if (listing.failure) return Failed(kListWhat, *listing.failure);
    if (json) {
        std::cout << ListJson(listing.rounds);
    } else if (listing.rounds.empty()) {
        PrintNote(kNoRoundsNote);
    } else {
        std::cout << ListTable(listing.rounds);
    }
    return Done();
}

std::string SubtotalLine(const char* name, const playdata::Subtotal& subtotal) {
    std::string line;
    AppendFormat(line, "%-5s %7u %5u\n", name, subtotal.strokes, subtotal.putts);
    return line;
}

// The date and time follow the course only when a date is known. Each hole lists its shot
// distances rounded to whole metres, then the out, in and total rows close the card.
std::string ScorecardText(const playdata::DecodedPlay& play) {
    const playdata::RoundSummary summary = playdata::SummaryOf(play);
    const playdata::Scorecard card = playdata::ScorecardOf(play);
    std::string text = TerminalText(summary.course);
    if (!summary.date.empty()) text += " " + summary.date + " " + summary.time;
    text += "\n";
    AppendFormat(text, "%-5s %7s %5s  %s\n", "hole", "strokes", "putts", "shots (m)");
    for (const auto& hole : card.holes) {
        std::string shots;
        for (const auto& metres : hole.shotMetres) {
            if (!shots.empty()) shots += ' ';
            // An unmeasured shot keeps its place as "-", so positions still match the shot order.
            if (metres)
                AppendFormat(shots, "%.0f", *metres);
            else
                shots += kNone;
        }
        AppendFormat(text, "%-5u %7u %5u  %s\n", hole.hole, hole.strokes, hole.putts, shots.c_str());
    }
    text += SubtotalLine("out", card.out) + SubtotalLine("in", card.in) + SubtotalLine("total", card.total);
    return text;
}

// Loading and decoding both happen before anything is printed, so a damaged round prints no
// partial scorecard.
CommandResult RunShow(const std::string& id) {
    const auto round = LoadRound(UseRoundLibrary(), id);
    if (!round) return Failed(kShowWhat, round.error());
    const auto play = DecodeRound(*round);
    if (!play) return Failed(kShowWhat, play.error());
    std::cout << ScorecardText(*play);
    return Done();
}

struct ExportOptions {
    std::string id;
    std::string output;
    bool csv = false;
    bool gpx = false;
    bool kml = false;
    bool svg = false;

    // Picks the first flag set, in the order gpx, kml, svg. CSV is also the fallback, but the
    // export callback refuses a run with no flag at all.
    rounds::RoundFormat Format() const {
        if (gpx) return rounds::RoundFormat::Gpx;
        if (kml) return rounds::RoundFormat::Kml;
        if (svg) return rounds::RoundFormat::Svg;
        return rounds::RoundFormat::Csv;
    }
};

// ExportRoundToFile writes the file itself; the path is printed only once it has succeeded.
CommandResult RunExport(const ExportOptions& options) {
    const auto round = LoadRound(UseRoundLibrary(), options.id);
    if (!round) return Failed(kExportWhat, round.error());
    if (Status written = rounds::ExportRoundToFile(*round, options.Format(), options.output); !written)
        return Failed(kExportWhat, written.error());
    std::cout << options.output << '\n';
    return Done();
}

// With --yes the round is loaded but never decoded. Without it, the decode is needed for the
// course and date in the question, so a round that cannot be decoded cannot be deleted without
// --yes.
CommandResult RunDelete(const std::string& id, bool yes) {
    rounds::RoundLibrary library = UseRoundLibrary();
    const auto round = LoadRound(library, id);
    if (!round) return Failed(kDeleteWhat, round.error());
    if (!yes) {
        const auto play = DecodeRound(*round);
        if (!play) return Failed(kDeleteWhat, play.error());
        const auto summary = playdata::SummaryOf(*play);
        const std::string date = summary.date.empty() ? std::string("undated") : summary.date;
        // A refusal returns a Cancelled error, which still gives exit status 1 and names the kept
        // round.
        if (!ConfirmedOnTerminal("Delete round " + id + " (" + TerminalText(summary.course) + " " + date + ")?"))
            return Failed(kDeleteWhat, Error{ErrorKind::Cancelled, "not confirmed: round " + id + " kept"});
    }
    if (Status removed = library.Remove(id); !removed) return Failed(kDeleteWhat, removed.error());
    return Done();
}

// One instance is shared by all four subcommands, so show and delete both write into id. This is
// fine because require_subcommand(1) lets exactly one of them run.
struct RoundsOptions {
    bool json = false;
    std::string id;
    bool yes = false;
    ExportOptions exportOptions;
};

constexpr const char* kLibraryHelp =
    "The round library keeps every round imported from the watch once, in $XDG_DATA_HOME/zomera/rounds\n"
    "(~/.local/share/zomera/rounds), one folder per round named by its start (2023-10-12-0832).\n";

using Options = std::shared_ptr<RoundsOptions>;

void AddListCommand(CLI::App& rounds, CliRun& run, const Options& options) {
    auto* list = rounds.add_subcommand("list", "One line per round: date, course, score, duration, distance walked");
    list->add_flag("--json", options->json, "Print a JSON array instead of the table");
    list->footer(std::string("Example: zomera-cli rounds list --json\n") + kLibraryHelp +
                 "Exit status: 0 listed, 1 the library cannot be read, 2 usage error.");
    // Each callback only stores run.action, so the library is opened only when the action runs,
    // after parsing has succeeded.
    list->callback([&run, options] { run.action = [options] { return RunList(options->json); }; });
}

void AddShowCommand(CLI::App& rounds, CliRun& run, const Options& options) {
    auto* show = rounds.add_subcommand("show", "Print the scorecard of one round");
    show->add_option("ID", options->id, "The round's id, as rounds list prints it")->required();
    show->footer(
        "Example: zomera-cli rounds show 2023-10-12-0832\n"
        "Per hole: strokes (shots and putts marked on the watch), putts, and the metres from each mark to the\n"
        "next one of the hole (\"-\" after the last); then out (holes 1-9), in (10-18) and total.\n"
        "Exit status: 0 printed, 1 no such round or a damaged one, 2 usage error.");
    show->callback([&run, options] { run.action = [options] { return RunShow(options->id); }; });
}

void AddExportCommand(CLI::App& rounds, CliRun& run, const Options& options) {
    auto* exporter = rounds.add_subcommand("export", "Write one round as CSV, GPX, KML or SVG");
    exporter->add_option("ID", options->exportOptions.id, "The round's id, as rounds list prints it")->required();
    auto* csv = exporter->add_flag("--csv", options->exportOptions.csv, "The play data CSV file, as import writes it");
    auto* gpx = exporter->add_flag("--gpx", options->exportOptions.gpx, "GPX 1.1, as export --gpx writes it");
    auto* kml = exporter->add_flag("--kml", options->exportOptions.kml, "KML 2.2, as export --kml writes it");
    auto* svg = exporter->add_flag("--svg", options->exportOptions.svg, "SVG picture, as plot draws it");
    exporter->add_option("FILE", options->exportOptions.output, "File to write (replaced when it exists)")->required();
    // Every flag excludes the other three, so CLI11 refuses two formats at once. Having none is
    // checked in the callback below.
    for (auto* format : {csv, gpx, kml, svg})
        for (auto* other : {csv, gpx, kml, svg})
            if (format != other) format->excludes(other);
    exporter->footer(
        "Example: zomera-cli rounds export 2023-10-12-0832 --gpx /tmp/round.gpx\n"
        "Prints the written file; it appears whole or not at all.\n"
        "Exit status: 0 written, 1 no such round, a damaged one or a failed write, 2 usage error.");
    exporter->callback([&run, options] {
        const auto& chosen = options->exportOptions;
        // Thrown from the callback, so it surfaces as a CLI11 parse error before any action is
        // stored.
        if (!chosen.csv && !chosen.gpx && !chosen.kml && !chosen.svg)
            throw CLI::RequiredError("one of --csv, --gpx, --kml or --svg");
        run.action = [options] { return RunExport(options->exportOptions); };
    });
}

void AddDeleteCommand(CLI::App& rounds, CliRun& run, const Options& options) {
    auto* remove = rounds.add_subcommand("delete", "Delete one round from the library");
    remove->add_option("ID", options->id, "The round's id, as rounds list prints it")->required();
    remove->add_flag("--yes", options->yes, "Delete without asking");
    remove->footer(
        "Example: zomera-cli rounds delete 2023-10-12-0832 --yes\n"
        "Without --yes the question is asked on the terminal; without a terminal, --yes is required.\n"
        "Exit status: 0 deleted, 1 no such round, not confirmed or a failed removal, 2 usage error.");
    remove->callback([&run, options] {
        // A script without --yes gets a usage error rather than a question nobody answers.
        if (!options->yes && isatty(STDIN_FILENO) != 1)
            throw CLI::ValidationError("--yes", "required when the standard input is not a terminal");
        // The terminal check above already ran, so RunDelete asks its question only where stdin
        // can answer it.
        run.action = [options] { return RunDelete(options->id, options->yes); };
    });
}

}  // namespace

void AddRoundsCommands(CLI::App& app, CliRun& run) {
    auto options = std::make_shared<RoundsOptions>();
    auto* rounds = app.add_subcommand("rounds", "The round library: every round imported from the watch, kept once");
    // Plain "zomera-cli rounds" is a usage error rather than a silent no-op.
    rounds->require_subcommand(1);
    rounds->footer(std::string("Example: zomera-cli rounds list\n") + kLibraryHelp);
    AddListCommand(*rounds, run, options);
    AddShowCommand(*rounds, run, options);
    AddExportCommand(*rounds, run, options);
    AddDeleteCommand(*rounds, run, options);
}

}  // namespace zomera::cli

// zomera-cli course build FILE -o IMAGE (the conversion alone, without a watch), course list FILE (what the file
// holds) and course update FILE.
#include <iostream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/cli_command.h"
#include "cli/interrupt_guard.h"
#include "cli/job_runner.h"
#include "core/common/atomic_file.h"
#include "core/course/course_database.h"
#include "core/course/course_listing.h"
#include "core/jobs/update_jobs.h"

namespace zomera::cli {
namespace {

// Each failure line names its command with one of these, as "course build: …".
constexpr const char* kBuildWhat = "course build";
constexpr const char* kListWhat = "course list";
constexpr const char* kUpdateWhat = "course update";

// CLI11 fills these while parsing. Both are required options, so by the time the action runs, both
// are set.
struct CourseBuildOptions {
    std::string input;
    std::string output;
};

// The whole input file is converted before anything is written, so a file that does not convert
// leaves the output path untouched. The image then goes to disk through WriteFileAtomically, and
// one summary line goes to stdout.
CommandResult RunCourseBuild(const CourseBuildOptions& options) {
    auto image = course::BuildCourseDatabase(std::filesystem::path(options.input));
    // Only an error about the file's contents gets the path added (see NamingFile). Open and read
    // errors already name it.
    if (!image) return Failed(kBuildWhat, NamingFile(image.error(), options.input));
    const auto bytes = image->Image();
    if (Status written = WriteFileAtomically(options.output, bytes); !written)
        return Failed(kBuildWhat, written.error());
    // The course count comes from the image itself: bytes 24 to 27, taken least significant first.
    // Bytes 03 00 00 00 print "3 courses".
    std::ostringstream line;
    line << options.output << ": " << bytes.size() << " image bytes (T), "
         << (bytes[24] | (bytes[25] << 8) | (bytes[26] << 16) | (bytes[27] << 24)) << " courses";
    std::cout << line.str() << '\n';
    return Done();
}

struct CourseListOptions {
    std::string input;
    bool json = false;
};

// Puts ", " only between names. {"1", "2"} gives "1, 2", one name gives that name alone, and no
// names give an empty string.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Prints the courses in the order ListCourses returns them. Both output forms give one entry per
// course with the same fields.
CommandResult RunCourseList(const CourseListOptions& options) {
    auto courses = course::ListCourses(std::filesystem::path(options.input));
    if (!courses) return Failed(kListWhat, NamingFile(courses.error(), options.input));
    if (options.json) {
        // An empty listing prints [] rather than nothing, so a script can always parse the output.
        nlohmann::json list = nlohmann::json::array();
        for (const auto& course : *courses)
            list.push_back({{"courseId", course.courseId},
                            {"regionCode", course.regionCode},
                            {"name", course.name},
                            {"holes", course.holeNames.size()},
                            {"holeNames", course.holeNames},
                            {"recordBytes", course.recordBytes}});
        // The names were converted with U+FFFD for what does not decode, so they are valid UTF-8.
        std::cout << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return Done();
    }
    // The cast prints a narrow integer region code as a number rather than as a character. The
    // hole count is the size of the hole name list, as in the JSON.
    for (const auto& course : *courses)
        std::cout << course.courseId << '\t' << static_cast<unsigned>(course.regionCode) << '\t' << course.name << '\t'
                  << course.holeNames.size() << " holes\t" << course.recordBytes << " bytes\t"
                  << JoinNames(course.holeNames) << '\n';
    return Done();
}

// A conversion failure ends here with no watch session opened. Only a converted image reaches
// WithWatch.
CommandResult RunCourseUpdate(const DeviceOptions& options, const std::string& file) {
    // The whole file is converted before the watch is looked for: nothing is sent for a file that does not convert.
    const auto database = course::BuildCourseDatabase(std::filesystem::path(file));
    if (!database) return Failed(kUpdateWhat, NamingFile(database.error(), file));
    return WithWatch(options, kUpdateWhat, [&](device::DeviceLink& link) {
        // The hold is sized by the image and lives until the lambda returns, so it covers the
        // whole write job.
        const WatchWriteHold hold(database->Image().size());
        // The job's Status is passed on with its error unchanged, without NamingFile.
        const Status written = RunJob(
            [&](const jobs::JobControl& control) { return jobs::UpdateCourseData(link, database->Image(), control); });
        if (!written) return Failed(kUpdateWhat, written.error());
        return Done();
    });
}

}  // namespace

// Each callback only stores an action in run, so parsing does no work; the conversion or update
// runs later, when run.action is called.
void AddCourseCommands(CLI::App& app, CliRun& run, const DeviceOptions& deviceOptions) {
    CLI::App* course = app.add_subcommand("course", "Course data: convert a course data file into the watch's image");
    // "course" without build, list or update is a parse error.
    course->require_subcommand(1);
    // The options live in shared_ptrs: CLI11 writes into them during parsing, and the callbacks
    // and actions keep them alive after this function returns.
    auto options = std::make_shared<CourseBuildOptions>();
    CLI::App* build = course->add_subcommand(
        "build",
        "Convert a course data file (.dat, .gof, .gol or any name) into the course database image, without a watch");
    build->add_option("FILE", options->input, "Course data file")->required();
    build->add_option("-o,--output", options->output, "Where to write the image (T bytes)")->required();
    build->footer(
        "Example:\n  zomera-cli course build samples/course-demo.dat -o /tmp/course.img\n\n"
        "Exit status: 0 image written, 1 invalid course data or write failure, 2 usage error.");
    build->callback([&run, options] { run.action = [options] { return RunCourseBuild(*options); }; });

    auto listOptions = std::make_shared<CourseListOptions>();
    CLI::App* list = course->add_subcommand("list", "Show the courses of a course data file, without a watch");
    list->add_option("FILE", listOptions->input, "Course data file")->required();
    list->add_flag("--json", listOptions->json, "Print a JSON array for scripts");
    list->footer(
        "Example:\n  zomera-cli course list samples/course-demo.dat\n\n"
        "One line per course in the file's order, fields separated by tabs: course id, region code, course name,\n"
        "number of holes, size of its record in the watch's image, hole names (names in UTF-8).\n"
        "Exit status: 0 listed, 1 invalid course data (as for course build), 2 usage error.");
    list->callback([&run, listOptions] { run.action = [listOptions] { return RunCourseList(*listOptions); }; });

    auto updateFile = std::make_shared<std::string>();
    CLI::App* update =
        course->add_subcommand("update", "Convert a course data file and write it into the connected watch");
    update->add_option("FILE", *updateFile, "Course data file (.dat, .gof, .gol or any name)")->required();
    update->footer(
        "Example:\n  zomera-cli --demo course update samples/course-demo.dat\n\n"
        "Nothing is sent before the whole file has been converted.\n"
        "Exit status: 0 written, 1 failed (one line on stderr says why), 2 usage error.");
    // deviceOptions is captured by reference, so the caller's DeviceOptions must outlive the call
    // of run.action.
    update->callback([&run, &deviceOptions, updateFile] {
        run.action = [&deviceOptions, updateFile] { return RunCourseUpdate(deviceOptions, *updateFile); };
    });
}

}  // namespace zomera::cli

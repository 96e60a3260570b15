// zomera-cli course build FILE -o IMAGE (the conversion alone, without a watch) and course update FILE.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/cli_command.h"
#include "cli/page_runner.h"
#include "course/course_database.h"
#include "course/course_update_operation.h"

namespace zomera::cli {
namespace {

constexpr const char* kInvalidCourseData = "ファイルの読み込みに失敗しました、無効なコースデータです";

struct CourseBuildOptions {
    std::string input;
    std::string output;
};

int RunCourseBuild(const CourseBuildOptions& options) {
    auto image = course::BuildCourseDatabase(std::filesystem::path(options.input));
    if (!image) {
        PrintDiagnostic(kInvalidCourseData);
        PrintDiagnostic(options.input + ": " + image.error().detail);
        return kExitFailed;
    }
    const auto bytes = image->Image();
    std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        PrintDiagnostic("cannot write " + options.output);
        return kExitFailed;
    }
    std::ostringstream line;
    line << options.output << ": " << bytes.size() << " image bytes (T), "
         << (bytes[24] | (bytes[25] << 8) | (bytes[26] << 16) | (bytes[27] << 24)) << " courses";
    std::cout << line.str() << '\n';
    return kExitOk;
}

int RunCourseUpdate(const DeviceOptions& options, const std::string& file) {
    TerminalHost host;
    host.openFileAnswer = file;
    NoButtonView view;
    return WithConnectedPage(options, host, [&](app::PageContext context) {
        course::CourseUpdateOperation operation(context, view);
        operation.SetUp();
        operation.OnClick();
        host.JoinWorker();
        return ExitStatusFor(operation.Outcome());
    });
}

}  // namespace

void AddCourseCommands(CLI::App& app, CliRun& run, const DeviceOptions& deviceOptions) {
    CLI::App* course = app.add_subcommand("course", "Course data: convert a course data file into the watch's image");
    course->require_subcommand(1);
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

    auto updateFile = std::make_shared<std::string>();
    CLI::App* update =
        course->add_subcommand("update", "Convert a course data file and write it into the connected watch");
    update->add_option("FILE", *updateFile, "Course data file (.dat, .gof, .gol or any name)")->required();
    update->footer(
        "Example:\n  zomera-cli --demo course update samples/course-demo.dat\n\n"
        "Nothing is sent before the whole file has been converted.\n"
        "Exit status: 0 written (\"完了しました。\"), 1 failed, 2 usage error.");
    update->callback([&run, &deviceOptions, updateFile] {
        run.action = [&deviceOptions, updateFile] { return RunCourseUpdate(deviceOptions, *updateFile); };
    });
}

}  // namespace zomera::cli

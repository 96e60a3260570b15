// DisplayProblem: Qt aborts (SIGABRT) when no platform plugin starts, so the start-up asks first.
#include "gui/display_check.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include <QLibraryInfo>

namespace zomera::gui {
namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Debian ships the Wayland platform plugin apart from Qt's base (qt6-wayland).
bool HasPlatformPlugin(const std::string& stem) {
    const std::filesystem::path folder =
        std::filesystem::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) / "platforms";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().starts_with("libq" + stem)) return true;
    return false;
}

// Why `platform` (as QT_QPA_PLATFORM names it, arguments after ':' left out) cannot start; empty when it can,
// or when it is one this check does not know (Qt then decides).
std::string PlatformProblem(const std::string& platform) {
    if (platform == "xcb") return IsSet("DISPLAY") ? "" : "DISPLAY is not set";
    if (platform == "wayland" || platform.starts_with("wayland-")) {
        if (!IsSet("WAYLAND_DISPLAY")) return "WAYLAND_DISPLAY is not set";
        if (!HasPlatformPlugin("wayland")) return "Qt's Wayland platform plugin is missing (package qt6-wayland)";
    }
    return {};
}

std::vector<std::string> AskedPlatforms() {
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    if (!asked || !*asked) return {"wayland", "xcb"};
    std::vector<std::string> platforms;
    std::istringstream list(asked);
    for (std::string platform; std::getline(list, platform, ';');)
        if (!platform.empty()) platforms.push_back(platform.substr(0, platform.find(':')));
    return platforms;
}

}  // namespace

std::optional<std::string> DisplayProblem() {
    std::string reasons;
    for (const std::string& platform : AskedPlatforms()) {
        const std::string problem = PlatformProblem(platform);
        if (problem.empty()) return std::nullopt;
        reasons += (reasons.empty() ? "" : ", ") + platform + ": " + problem;
    }
    return reasons;
}

}  // namespace zomera::gui

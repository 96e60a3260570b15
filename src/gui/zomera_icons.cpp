// zomera-icons OUTDIR: writes the application icon as OUTDIR/NxN/apps/zomera.png for the hicolor theme.
#include <filesystem>
#include <iostream>
#include <string>

#include <QGuiApplication>

#include "gui/controls/bitmap_art.h"

namespace {

constexpr int kIconSizes[] = {48, 128, 256};

}  // namespace

// The icon is drawn by the same code as the window's icon, during the build, so no picture is kept in the repository.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zomera-icons OUTDIR\n";
        return 2;
    }
    // The lettering needs fonts, hence an application; the offscreen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    const std::filesystem::path outFolder = argv[1];
    for (const int size : kIconSizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const auto folder = outFolder / sizeName / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const auto file = folder / "zomera.png";
        if (error || !zomera::controls::art::Logo(size).save(QString::fromStdString(file.string()), "PNG")) {
            std::cerr << "zomera-icons: cannot write " << file.string() << '\n';
            return 1;
        }
    }
    return 0;
}

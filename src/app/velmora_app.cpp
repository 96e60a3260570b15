// Start-up order: the instance lock before anything is shown, then fonts, options, the main window.
#include "app/velmora_app.h"

#include <iostream>

#include <QApplication>

#include "app/page_font.h"
#include "app/single_instance.h"
#include "app/velmora_dlg.h"
#include "app/window_options.h"
#include "controls/gdi_font.h"

namespace zomera::app {

namespace {
// The dialog font "MS Shell Dlg" 10 point: 13 pixels on a 96-dpi screen.
constexpr int kDialogFontPixels = 13;
}  // namespace

int CVelmoraApp::Run(int argc, char** argv) {
    const SingleInstanceLock instance;
    if (!instance.Acquired()) return 0;

    QApplication application(argc, argv);
    const auto options = ParseWindowOptions(argc, argv);
    if (const int* status = std::get_if<int>(&options)) return *status;
    auto transport = sim::MakeTransport(std::get<sim::TransportChoice>(options));
    if (!transport) {
        std::cerr << "zomera: " << transport.error().detail << '\n';
        return 1;
    }

    controls::InstallFontSubstitutes();
    QFont dialogFont(QStringLiteral("MS Shell Dlg"));
    dialogFont.setPixelSize(kDialogFontPixels);
    QApplication::setFont(dialogFont);

    {
        CVelmoraDlg window(makePages_, std::move(*transport));
        window.exec();
    }
    // The page font's glyph caches belong to the application object, which goes first.
    g_pageFont = QFont();
    return 0;
}

}  // namespace zomera::app

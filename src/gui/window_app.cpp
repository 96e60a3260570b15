// Window start-up: options, instance lock and transport before the application, fonts and the main window.
#include "gui/window_app.h"

#include <iostream>
#include <optional>

#include <QApplication>

#include "core/device/device_lock.h"
#include "core/device/permission_notice_transport.h"
#include "gui/controls/font_substitutes.h"
#include "gui/display_check.h"
#include "gui/main_window.h"
#include "gui/single_instance.h"
#include "gui/termination_signals.h"
#include "gui/translations.h"
#include "gui/window_options.h"

namespace zomera::gui {

namespace {

constexpr const char* kNoDisplayText =
    "zomera: no display: use zomera-cli for the same jobs in a terminal (zomera-cli --help)";
// The dialog font "MS Shell Dlg" 10 point: 13 pixels on a 96-dpi screen.
constexpr int kDialogFontPixels = 13;

// The window holds the standing claim on this user's watches for as long as it runs with a watch it may connect
// to, so that a sync started by a watch's plugging in leaves the watch to it; not with the demo watch, which is no
// watch a sync could want. Without the claim (a lock folder it cannot use) the window runs all the same.
std::optional<Result<device::DeviceLock>> ClaimWatches(const options::TransportChoice& choice) {
    if (choice.demo) return std::nullopt;
    return device::DeviceLock::TakeStandingClaim(device::DeviceLockFolder());
}

}  // namespace

int RunWindowApp(int argc, char** argv) {
    // The options first, so --help and --version answer without a display or a lock; the instance lock before
    // anything is shown; the transport, whose failure needs no display either.
    const auto options = ParseWindowOptions(argc, argv);
    if (const int* status = std::get_if<int>(&options)) return *status;
    if (const auto problem = DisplayProblem()) {
        std::cerr << kNoDisplayText << " (" << *problem << ")\n";
        return 1;
    }

    // A second copy ends silently; a setup where no lock can be made starts anyway and says so once.
    const SingleInstanceLock instance;
    if (instance.Result() == SingleInstanceLock::Outcome::HeldByPeer) return 0;
    if (instance.Result() == SingleInstanceLock::Outcome::Unavailable)
        std::cerr << "zomera: " << instance.Problem().toStdString() << '\n';

    const auto& choice = std::get<options::TransportChoice>(options);
    const auto claim = ClaimWatches(choice);  // kept for the window's life

    auto transport = options::MakeTransport(choice);
    if (!transport) {
        std::cerr << "zomera: " << transport.error().detail << '\n';
        return 1;
    }
    // The window shows nothing while no watch connects; a watch the user may not open is named on stderr once.
    auto noticing = std::make_unique<device::PermissionNoticeTransport>(
        std::move(*transport), [](const std::string& line) { std::cerr << "zomera: " << line << '\n'; });

    QApplication application(argc, argv);
    controls::InstallFontSubstitutes();
    QFont dialogFont(QStringLiteral("MS Shell Dlg"));
    dialogFont.setPixelSize(kDialogFontPixels);
    QApplication::setFont(dialogFont);
    const Translations translations(LanguageOf(MessagesLocale()));

    MainWindow window(std::move(noticing));
    // Ctrl-C or a session ending closes the window as the exit button does, never in the middle of a page's work.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &window,
                     [&window](int) { window.CloseOnSignal(); });
    window.exec();
    return 0;
}

}  // namespace zomera::gui

// window_probe: starts the real window program on an X display and checks and measures its window from outside.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

// Xlib's macros (None, Status, Bool) clash with Qt's names, so it comes after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

// What it checks and measures: time to the window, a second copy ending at once, screenshots of the tabs, an import of
// the play data through the save dialog with a typed path, idle CPU and memory, and a close through the window
// manager's close request with the exit status.
namespace {

constexpr int kStartLimitMs = 20000;
constexpr int kExitLimitMs = 10000;
constexpr int kImportLimitMs = 60000;
// A pixel of the progress bar's empty picture in the fresh window (client 18, 290): inside the bar's one-pixel
// border, bitmap 156 at (4, 19).
constexpr QPoint kProgressPixel{18, 290};
// The play data page's import button in the window: tab strip (13, 13), page (4, 25) in it, button (18, 43),
// 140 × 134.
constexpr QRect kImportButton{35, 81, 140, 134};
// The progress bar and its text colour over the filled part (the palette's base colour, white).
constexpr QRect kProgressBar{13, 270, 510, 25};
const QColor kTextOverFilled{255, 255, 255};
// The centres of the five tab items in the window, as the project's gothic font lays out their Japanese texts;
// --tab-centres gives them for another language.
constexpr QPoint kTabCentres[] = {{68, 25}, {173, 25}, {320, 25}, {440, 25}, {504, 25}};
constexpr int kTabCount = 5;
constexpr int kFirmwareTab = 2;
constexpr int kRoundsTab = 4;
// The rounds page's map and its open button in the window: page (17, 38), map (340, 4) 240 × 124, button
// (588, 31) 98 × 23.
constexpr QRect kRoundMap{357, 42, 240, 124};
constexpr QPoint kOpenRoundButton{654, 80};
// The firmware page's version line in the window: tab strip (13, 13), page (4, 25), line (12, 23), 468 × 18.
constexpr QRect kVersionLine{29, 61, 468, 18};

QString WindowName(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &remaining, &data) ==
            Success &&
        data) {
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
        XFree(data);
    }
    return name;
}

// A viewable top-level window (or a window manager frame's child) with exactly `title`.
std::optional<Window> FindWindow(Display* display, Window under, const QString& title, int depth = 0) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (WindowName(display, children[i]) == title && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
        else if (depth < 2)
            found = FindWindow(display, children[i], title, depth + 1);
    }
    if (children) XFree(children);
    return found;
}

// Whether the window manager hints let the window be closed: a busy window says it may only be moved, and refuses a
// close request until its operation has ended.
bool CloseAllowed(Display* display, Window window) {
    constexpr unsigned long kFunctionsValid = 1;
    constexpr unsigned long kFunctionAll = 1;
    constexpr unsigned long kFunctionClose = 0x20;
    const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool allowed = true;
    if (XGetWindowProperty(display, window, hintsAtom, 0, 5, False, AnyPropertyType, &type, &format, &count, &remaining,
                           &data) == Success &&
        data) {
        if (format == 32 && count >= 2) {
            const auto* hints = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit items as longs
            allowed = !(hints[0] & kFunctionsValid) || (hints[1] & (kFunctionAll | kFunctionClose));
        }
        XFree(data);
    }
    return allowed;
}

void RequestClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// User plus system CPU time of a process in clock ticks, and its resident memory in KiB.
std::pair<long long, long long> CpuTicksAndRss(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    long long ticks = 0;
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12) ticks = fields[11].toLongLong() + fields[12].toLongLong();
    }
    long long rssKib = 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) rssKib = line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return {ticks, rssKib};
}

// Whether the picture shows a coloured pixel (a channel spread above 80) inside `area`: the big buttons' connected
// pictures have a green label and an orange arrow, their not-connected pictures are grey.
bool HasColouredPixel(const QImage& picture, const QRect& area) {
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            const int high = std::max({colour.red(), colour.green(), colour.blue()});
            const int low = std::min({colour.red(), colour.green(), colour.blue()});
            if (colour != QColor(0, 255, 255) && high - low > 80) return true;
        }
    return false;
}

// The bar is filled to its right end and its centred text reaches farther from the centre than a percentage
// ("100%") does: the completion text.
bool ShowsCompletionText(const QImage& picture, const QImage& fresh) {
    const QPoint rightEnd{kProgressBar.right() - 5, kProgressBar.center().y()};
    if (!picture.valid(rightEnd) || picture.pixelColor(rightEnd) == fresh.pixelColor(rightEnd)) return false;
    const QRect beyondPercentage{kProgressBar.center().x() + 30, kProgressBar.top(), 20, kProgressBar.height()};
    const QRect inside = beyondPercentage.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (picture.pixelColor(x, y) == kTextOverFilled) return true;
    return false;
}

// Mouse and key events sent to one window, as the X server would deliver them to the program. Each click gets a
// time a second after the previous event, so the program never takes two clicks for a double click, and each key
// a time of its own, so two equal keys in a row are not taken for a held key.
Time g_eventTime = 0;

void SendButton(Display* display, Window window, QPoint at, bool press) {
    XEvent event{};
    event.xbutton.type = press ? ButtonPress : ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.subwindow = 0;
    event.xbutton.time = g_eventTime;
    event.xbutton.x = at.x();
    event.xbutton.y = at.y();
    event.xbutton.same_screen = True;
    event.xbutton.button = Button1;
    event.xbutton.state = press ? 0 : Button1Mask;
    XSendEvent(display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &event);
    XFlush(display);
}

void Click(Display* display, Window window, QPoint at) {
    g_eventTime += 1000;
    XEvent motion{};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = display;
    motion.xmotion.window = window;
    motion.xmotion.root = DefaultRootWindow(display);
    motion.xmotion.x = at.x();
    motion.xmotion.y = at.y();
    motion.xmotion.same_screen = True;
    XSendEvent(display, window, True, PointerMotionMask, &motion);
    SendButton(display, window, at, true);
    SendButton(display, window, at, false);
}

void SendKey(Display* display, Window window, KeySym symbol, unsigned int state) {
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = g_eventTime += 10;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    event.xkey.state = state;
    for (const int type : {KeyPress, KeyRelease}) {
        event.xkey.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
}

// Types Latin-1 `text`, with Shift for the characters that need it on the keyboard map.
void Type(Display* display, Window window, const QString& text) {
    for (const QChar character : text) {
        const KeySym symbol = character.unicode();  // Latin-1 key symbols equal their code points
        const KeyCode code = XKeysymToKeycode(display, symbol);
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        SendKey(display, window, symbol, shifted ? ShiftMask : 0);
    }
}

// A viewable top-level window with a title other than `except`, made after the program started (a dialog).
std::optional<Window> FindOtherWindow(Display* display, Window root, const QString& except) {
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        const QString name = WindowName(display, children[i]);
        if (!name.isEmpty() && name != except && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// Whether `area` holds a dark pixel, as a line of text does.
bool HasDarkPixel(const QImage& picture, const QRect& area) {
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (picture.pixelColor(x, y).lightness() < 80) return true;
    return false;
}

bool FileStartsWith(const QString& path, const QByteArray& head) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(head.size()) == head;
}

int Fail(const char* message) {
    std::fprintf(stderr, "window_probe: %s\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"window-title", "Title of the window to wait for", "TEXT"});
    parser.addOption({"expected-pixel", "Colour (#rrggbb) of the progress bar pixel in the fresh window", "COLOUR"});
    parser.addOption({"screenshot", "Save the window as a PNG", "FILE"});
    parser.addOption({"second-copy", "Start a second copy and require it to end at once with status 0"});
    parser.addOption({"tab-screenshots",
                      "Once the watch is connected, save each tab as FOLDER/tab-N.png (the rounds tab once it shows a "
                      "round's map: the round library must hold one)",
                      "FOLDER"});
    parser.addOption(
        {"import-to", "Import the play data into FILE through the save dialog and check the CSV file", "FILE"});
    parser.addOption({"idle", "Measure CPU and memory while the window idles", "SECONDS"});
    parser.addOption({"tab-centres", "The tab items' centres across the window, X1,X2,X3,X4,X5", "LIST"});
    parser.addOption({"round-window-screenshot",
                      "With --tab-screenshots: open the rounds page's selected round and save its window as a PNG",
                      "FILE"});
    parser.addOption({"scale", "The program's scale factor (QT_SCALE_FACTOR): places and areas scale with it", "N"});
    parser.addPositionalArgument("command", "The program to start and its arguments");
    parser.process(application);
    const QStringList command = parser.positionalArguments();
    if (command.isEmpty() || !parser.isSet("window-title"))
        return Fail("usage: window_probe --window-title TEXT -- COMMAND ...");

    const int scale = parser.isSet("scale") ? std::max(1, parser.value("scale").toInt()) : 1;
    const auto scaled = [scale](QRect area) { return QRect(area.topLeft() * scale, area.size() * scale); };
    QPoint tabCentres[kTabCount];
    const QStringList givenCentres = parser.value("tab-centres").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int tab = 0; tab < kTabCount; ++tab)
        tabCentres[tab] = (givenCentres.size() == kTabCount ? QPoint(givenCentres[tab].toInt(), kTabCentres[tab].y())
                                                            : kTabCentres[tab]) *
                          scale;

    Display* display = XOpenDisplay(nullptr);
    if (!display) return Fail("no X display");
    const Window root = DefaultRootWindow(display);

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    program.start(command.front(), command.mid(1));
    if (!program.waitForStarted()) return Fail("the program did not start");
    std::optional<Window> window;
    const bool shown = QTest::qWaitFor(
        [&] {
            window = FindWindow(display, root, parser.value("window-title"));
            return window.has_value() || program.state() == QProcess::NotRunning;
        },
        kStartLimitMs);
    if (!shown || !window) return Fail("the window did not appear");
    std::printf("window shown after %lld ms\n", static_cast<long long>(clock.elapsed()));

    QScreen* screen = QGuiApplication::primaryScreen();
    QImage picture;
    if (parser.isSet("expected-pixel")) {
        const QColor expected(parser.value("expected-pixel"));
        const bool painted = QTest::qWaitFor(
            [&] {
                picture = screen->grabWindow(*window).toImage();
                return picture.valid(kProgressPixel) && picture.pixelColor(kProgressPixel) == expected;
            },
            kStartLimitMs);
        if (!painted) return Fail("the window's progress bar was not painted");
    }

    if (parser.isSet("second-copy")) {
        QProcess second;
        QElapsedTimer secondClock;
        secondClock.start();
        second.start(command.front(), command.mid(1));
        if (!second.waitForFinished(kExitLimitMs)) return Fail("the second copy did not end");
        if (second.exitStatus() != QProcess::NormalExit || second.exitCode() != 0)
            return Fail("the second copy ended with a failure");
        if (program.state() != QProcess::Running) return Fail("the first copy ended with the second");
        std::printf("second copy ended after %lld ms\n", static_cast<long long>(secondClock.elapsed()));
    }

    const QImage fresh = screen->grabWindow(*window).toImage();
    if (parser.isSet("tab-screenshots") || parser.isSet("import-to")) {
        // The pages follow the connection once a second; the play data button turns coloured when it has.
        const bool connected = QTest::qWaitFor(
            [&] { return HasColouredPixel(screen->grabWindow(*window).toImage(), scaled(kImportButton)); },
            kStartLimitMs);
        if (!connected) return Fail("the play data page did not show the connected watch");
    }

    if (parser.isSet("tab-screenshots")) {
        const QDir folder(parser.value("tab-screenshots"));
        QImage shot = screen->grabWindow(*window).toImage();
        for (int tab = 0; tab < kTabCount; ++tab) {
            const QImage before = shot;
            if (tab > 0) Click(display, *window, tabCentres[tab]);
            // A page is painted whole at once; the firmware page is pictured with the watch's version shown, the
            // rounds page once its reader has drawn the selected round's map.
            const bool shown = QTest::qWaitFor(
                [&] {
                    shot = screen->grabWindow(*window).toImage();
                    return (tab == 0 || shot != before) &&
                           (tab != kFirmwareTab || HasDarkPixel(shot, scaled(kVersionLine))) &&
                           (tab != kRoundsTab || HasColouredPixel(shot, scaled(kRoundMap)));
                },
                kStartLimitMs);
            if (!shot.save(folder.filePath(QStringLiteral("tab-%1.png").arg(tab)), "PNG"))
                return Fail("cannot save a tab screenshot");
            if (!shown) return Fail("a tab did not show its page");
        }
        if (parser.isSet("round-window-screenshot")) {
            Click(display, *window, kOpenRoundButton * scale);
            std::optional<Window> round;
            QImage roundShot;
            const bool drawn = QTest::qWaitFor(
                [&] {
                    round = FindOtherWindow(display, root, parser.value("window-title"));
                    if (!round) return false;
                    // Unpainted, the window grabs black; its map, on the left, is drawn in colours.
                    roundShot = screen->grabWindow(*round).toImage();
                    return roundShot.valid(1, 1) && roundShot.pixelColor(1, 1) != QColor(Qt::black) &&
                           HasColouredPixel(roundShot, QRect(0, 0, roundShot.width() / 3, roundShot.height()));
                },
                kStartLimitMs);
            if (!drawn) return Fail("the round window did not show its map");
            if (!roundShot.save(parser.value("round-window-screenshot"), "PNG"))
                return Fail("cannot save the round window's screenshot");
            RequestClose(display, *round);
            if (!QTest::qWaitFor([&] { return !FindOtherWindow(display, root, parser.value("window-title")); },
                                 kStartLimitMs))
                return Fail("the round window did not close");
        }
        Click(display, *window, tabCentres[0]);
    }

    if (parser.isSet("import-to")) {
        const QString target = QFileInfo(parser.value("import-to")).absoluteFilePath();
        QFile::remove(target);
        Click(display, *window, scaled(kImportButton).center());
        std::optional<Window> dialog;
        if (!QTest::qWaitFor(
                [&] {
                    dialog = FindOtherWindow(display, root, parser.value("window-title"));
                    return dialog.has_value();
                },
                kStartLimitMs))
            return Fail("the save dialog did not appear");
        // Typed keys reach the dialog's file name field once the program has given the dialog the input focus.
        const bool focused = QTest::qWaitFor(
            [&] {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus(display, &focus, &revert);
                return focus == *dialog;
            },
            kStartLimitMs);
        if (!focused) return Fail("the save dialog did not take the input focus");
        SendKey(display, *dialog, XK_a, ControlMask);
        Type(display, *dialog, target);
        SendKey(display, *dialog, XK_Return, 0);
        if (!QTest::qWaitFor([&] { return !FindOtherWindow(display, root, parser.value("window-title")); },
                             kStartLimitMs))
            return Fail("the save dialog did not close");
        // The completion text is shown just before the file is closed, so the file's head may come a moment later.
        const QByteArray head("\xEF\xBB\xBF\"LUMOBAND_2\"");
        const bool done = QTest::qWaitFor(
            [&] {
                return ShowsCompletionText(screen->grabWindow(*window).toImage(), fresh) &&
                       !FindOtherWindow(display, root, parser.value("window-title")) && FileStartsWith(target, head);
            },
            kImportLimitMs);
        if (!done) {
            if (!FileStartsWith(target, head))
                return Fail("the imported CSV file does not start with the byte order mark and \"LUMOBAND_2\"");
            return Fail("the import did not show its completion text");
        }
        std::printf("imported the play data into %s\n", qPrintable(target));
    }

    if (parser.isSet("screenshot")) {
        picture = screen->grabWindow(*window).toImage();
        if (!picture.save(parser.value("screenshot"), "PNG")) return Fail("cannot save the screenshot");
    }

    if (parser.isSet("idle")) {
        const int seconds = parser.value("idle").toInt();
        const auto before = CpuTicksAndRss(program.processId());
        QElapsedTimer idleClock;
        idleClock.start();
        QTest::qWait(seconds * 1000);
        const auto after = CpuTicksAndRss(program.processId());
        const double cpuSeconds = static_cast<double>(after.first - before.first) / sysconf(_SC_CLK_TCK);
        std::printf("idle CPU %.3f %% of one core over %.1f s\n", 100.0 * cpuSeconds / (idleClock.elapsed() / 1000.0),
                    idleClock.elapsed() / 1000.0);
        std::printf("resident memory %.1f MiB\n", after.second / 1024.0);
    }

    // An operation that has shown its completion text may still hold the busy state for a moment.
    if (!QTest::qWaitFor([&] { return CloseAllowed(display, *window); }, kStartLimitMs))
        return Fail("the window stayed busy");
    RequestClose(display, *window);
    if (!program.waitForFinished(kExitLimitMs)) return Fail("the window did not close");
    XCloseDisplay(display);
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return Fail("the program ended with a failure");
    std::printf("closed with exit status 0\n");
    return 0;
}

// window_probe: starts the real window program on an X display, waits for its window, and checks and measures it
// from outside: time to the window, a second copy ending at once, a screenshot, idle CPU and memory, and a close
// through the window manager's close request with the exit status.
#include <unistd.h>

#include <cstdio>
#include <optional>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

// Xlib's macros (None, Status, Bool) clash with Qt's names, so it comes after every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kStartLimitMs = 20000;
constexpr int kExitLimitMs = 10000;
// A pixel of the progress bar's empty picture in the fresh window (client 18, 290): bitmap 156 at (5, 20).
constexpr QPoint kProgressPixel{18, 290};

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
    parser.addOption({"idle", "Measure CPU and memory while the window idles", "SECONDS"});
    parser.addPositionalArgument("command", "The program to start and its arguments");
    parser.process(application);
    const QStringList command = parser.positionalArguments();
    if (command.isEmpty() || !parser.isSet("window-title"))
        return Fail("usage: window_probe --window-title TEXT -- COMMAND ...");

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

    RequestClose(display, *window);
    if (!program.waitForFinished(kExitLimitMs)) return Fail("the window did not close");
    XCloseDisplay(display);
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return Fail("the program ended with a failure");
    std::printf("closed with exit status 0\n");
    return 0;
}

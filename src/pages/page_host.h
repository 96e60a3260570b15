// PageHost: what a page presenter needs of the main window and the dialog services; the window and the tests
// implement it. No Qt here, so the presenters run and are tested without a window.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/common/local_time.h"

namespace zomera::pages {

// What a message box says, which decides its icon and buttons: all are answered with OK, a question also with
// Cancel. Plain is the request to check the connection, shown without an icon.
enum class MessageKind { Plain, Information, Warning, Error, Question };

enum class MessageAnswer { Ok, Cancel };

// One entry of a file dialog's filter list: the label as shown and the patterns it matches ("*.gof", "*.gol").
struct FileFilter {
    std::string label;
    std::vector<std::string> patterns;
};

// Every call may come from the window thread or a worker thread; the effect happens on the window's own thread.
// Calls that answer (message boxes, dialogs) block the caller until the user has answered.
class PageHost {
  public:
    virtual ~PageHost() = default;

    // The main progress bar: position 0 … 100; an empty text shows the percentage, any other text replaces it.
    virtual void SetProgress(int position) = 0;
    virtual void SetProgressText(const std::string& text) = 0;

    // Busy state. Enter: tabs cannot be switched, the window's Close entry greyed, the exit button disabled.
    // Leave: the exit button and the Close entry enabled, tabs free again.
    virtual void EnterBusy() = 0;
    virtual void LeaveBusy() = 0;
    // Whether a page operation holds the busy state now.
    virtual bool IsBusy() const = 0;
    // Whether the window is closing: a worker that has not yet sent anything sends nothing then.
    virtual bool IsClosing() const { return false; }

    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) = 0;

    // File dialogs: the first filter is in effect when the dialog opens; nullopt when the user cancels.
    virtual std::optional<std::string> OpenFile(const std::string& title, const std::vector<FileFilter>& filters) = 0;
    virtual std::optional<std::string> SaveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                                const std::string& proposedName) = 0;
    // The save dialog's filter the user chose (index into the last SaveFile's list), for callers that write
    // different formats by filter.
    virtual int ChosenSaveFilter() const { return 0; }
    virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;

    virtual LocalTime Now() = 0;

    // Runs `work` on a page worker thread and returns at once. One worker at a time; the host joins it before
    // the window (and the link) go away.
    virtual void StartWorker(std::function<void()> work) = 0;

    // Runs `query`, a short read of the watch that must not hold up the window, on the host's query thread and
    // returns at once; false, with nothing started, while the previous query still runs or the window is closing.
    // A query only tries the link (it never waits behind a transfer) and posts its result itself. When the window
    // closes the host requests a stop through the token, which ends the query at once, and joins the thread
    // before the pages and the link go.
    virtual bool StartQuery(std::function<void(std::stop_token)> query) = 0;
};

}  // namespace zomera::pages

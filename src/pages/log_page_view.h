// LogPageView: what the GPS and G-sensor log pages show: the log list and their three image buttons.
#pragma once

#include <optional>
#include <string>

#include "pages/button_image.h"

namespace zomera::pages {

enum class LogButton { GetList, SaveSelected, ClearLog };

// Called from the window thread and from the page's worker; the window applies it on its own thread. The buttons'
// look (no border, flat, face colour RGB(157, 197, 232)) is the view's own; Save Selected starts blank and enabled.
class LogPageView {
  public:
    virtual ~LogPageView() = default;

    // The list box. Entries go in at a position, so the list shows directory order whatever its sorting.
    virtual void ClearList() = 0;
    virtual void InsertListEntry(int position, const std::string& text) = 0;
    // The 0-based entry that holds the list's focus; nullopt when there is none. Window thread.
    virtual std::optional<int> CurrentSelection() const = 0;

    // One image for every look of the button, black drawn as transparent.
    virtual void SetButtonImage(LogButton button, ButtonImage image) = 0;
    virtual void SetButtonEnabled(LogButton button, bool enabled) = 0;
};

}  // namespace zomera::pages

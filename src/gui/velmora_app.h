// CVelmoraApp: start-up of the window: one copy per user, the main window run modally, then the end.
#pragma once

#include "gui/hosted_pages.h"

namespace zomera::gui {

class CVelmoraApp {
  public:
    explicit CVelmoraApp(PageMaker makePages) : makePages_(std::move(makePages)) {}

    // The process's exit status: 0 when the window was closed or another copy already runs (this one then ends
    // at once and shows nothing), 1 when the chosen watch cannot be set up, 2 on a usage error.
    int Run(int argc, char** argv);

  private:
    PageMaker makePages_;
};

}  // namespace zomera::gui

// RunWindowApp: the window program from its command line to its exit status.
#pragma once

namespace zomera::gui {

// Parses the options, takes the one-copy-per-user lock, makes the chosen watch's transport, then runs the main
// window modally. The exit status: 0 when the window was closed or another copy already runs (this one then ends
// at once and shows nothing), 1 when the chosen watch cannot be set up, 2 on a usage error.
int RunWindowApp(int argc, char** argv);

}  // namespace zomera::gui

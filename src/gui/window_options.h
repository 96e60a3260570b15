// The window's command line: the same choice of watch as the command-line tool, and --version.
#pragma once

#include <variant>

#include "options/transport_factory.h"

namespace zomera::gui {

// The chosen watch (real, --demo, --simulate DIR, --sim-fault, --sim-latency, --record FILE, --replay FILE) as a
// transport choice, or the exit status when the program ends here (0 after --help or --version, 2 on a usage
// error; the message is printed).
std::variant<options::TransportChoice, int> ParseWindowOptions(int argc, char** argv);

}  // namespace zomera::gui

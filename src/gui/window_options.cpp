// Window options parsed with CLI11.
#include "gui/window_options.h"

#include <CLI/CLI.hpp>

#include "options/transport_options.h"

namespace zomera::gui {

std::variant<options::TransportChoice, int> ParseWindowOptions(int argc, char** argv) {
    CLI::App app{"Zomera: the golf GPS watch's desktop companion window", "zomera"};
    app.set_version_flag("--version", std::string("zomera ") + ZOMERA_VERSION);
    options::TransportOptions options;
    options::AddTransportOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // app.exit prints CLI11's message for the exception: the help or version text for --help
        // and --version, or the usage error. It returns 0 for the first two, and any other code is
        // folded into 2, so every usage error ends alike.
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }
    return options::ToTransportChoice(options);
}

}  // namespace zomera::gui

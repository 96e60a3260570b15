// zomera-cli: every job of the watch tool from a terminal.
#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"Zomera: firmware, course data and play data of the golf GPS watch", "zomera-cli"};
    app.require_subcommand(1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    return 0;
}

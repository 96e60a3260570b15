// zomera: the window of the golf GPS watch's desktop companion.
#include "gui/window_app.h"

int main(int argc, char** argv) {
    return zomera::gui::RunWindowApp(argc, argv);
}

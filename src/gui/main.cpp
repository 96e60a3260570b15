// zomera: the window of the golf GPS watch's desktop companion.
#include "gui/page_maker.h"
#include "gui/velmora_app.h"

int main(int argc, char** argv) {
    zomera::gui::CVelmoraApp app(zomera::gui::MakeDevicePages);
    return app.Run(argc, argv);
}

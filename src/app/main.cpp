// zomera: the window of the golf GPS watch's desktop companion.
#include "app/page_maker.h"
#include "app/velmora_app.h"

int main(int argc, char** argv) {
    zomera::app::CVelmoraApp app(zomera::app::MakeDevicePages);
    return app.Run(argc, argv);
}

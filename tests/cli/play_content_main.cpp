// zomera-play-content DIR [THIRD_COURSE]: writes a simulated watch's content folder holding three known plays (of
// courses Alpha, Bravo and Charlie, or THIRD_COURSE), two swing records and a test dump, for the command-line tests
// of import and dump.
#include <iostream>

#include "core/sim/watch_content.h"
#include "support/play_data_builder.h"

namespace {

using zomera::test::PackTime;

// A play of golf course `name` on 2024-05-`day` with track points at 10:00:00 and 10:00:30. With `twoBlocks` the
// play is 1000 bytes and its second point lies in the second 512-byte block of the download.
std::vector<std::uint8_t> Play(const std::string& name, int day, bool twoBlocks) {
    zomera::test::PlayEntryFields point;
    point.fixMode = 3;
    point.fixType = 3;
    zomera::test::PlayBuilder play;
    play.Names({name});
    point.time = PackTime(2024, 5, day, 10, 0, 0);
    play.Entry(256, 0, point);
    if (twoBlocks) {
        point.time = PackTime(2024, 5, day, 10, 0, 30);
        play.Entry(512, 0, point);
    }
    std::vector<std::uint8_t> bytes = play.Bytes();
    if (twoBlocks) bytes.resize(1000, 0);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: zomera-play-content DIR [THIRD_COURSE]\n";
        return 2;
    }
    zomera::sim::WatchContent content;
    content.modelIndex = 2;
    content.firmwareVersion = {1, 5, 7};
    content.plays.push_back({PackTime(2024, 5, 1, 10, 0, 0), Play("Alpha", 1, true), "plays/1.bin"});
    content.plays.push_back({PackTime(2024, 5, 2, 10, 0, 0), Play("Bravo", 2, true), "plays/2.bin"});
    content.plays.push_back(
        {PackTime(2024, 5, 3, 10, 0, 0), Play(argc == 3 ? argv[2] : "Charlie", 3, false), "plays/3.bin"});
    zomera::test::SwingFields swing;
    swing.time = PackTime(2024, 5, 6, 11, 0, 0);
    swing.headSpeed = 40;
    content.swing = zomera::test::SwingRecords({swing, swing});
    content.dump = std::vector<std::uint8_t>(700, 0x11);
    if (const auto saved = zomera::sim::SaveWatchContent(content, argv[1]); !saved) {
        std::cerr << "zomera-play-content: " << saved.error().detail << '\n';
        return 1;
    }
    return 0;
}

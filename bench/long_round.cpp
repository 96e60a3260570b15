// The long round of the play data benchmarks: a track point a second, marks and G-sensor events between them.
#include "long_round.h"

#include <algorithm>
#include <string>

namespace zomera::bench {
namespace {

// Writes value little-endian at offset; at() throws instead of writing past the end of the buffer.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> LongRound() {
    // There are fifteen entries per data block and fifteen data blocks per 4096-byte page. The 18
    // 000 entries therefore need 1 200 blocks and 80 pages, which is 327 680 bytes.
    const std::size_t dataBlocks = (kLongRoundEntries + 14) / 15;
    const std::size_t pages = (dataBlocks + 14) / 15;
    std::vector<std::uint8_t> play(pages * 4096, 0);
    Put32(play, 4, 83880000);
    Put32(play, 8, 21300000);
    play[14] = 0x34;
    const std::vector<std::string> names = {
        "\x82\xB3\x82\xAD\x82\xE7\x83\x53\x83\x8B\x83\x74\x83\x4E\x83\x89\x83\x75",  // さくらゴルフクラブ
        "\x93\x8C\x83\x52\x81\x5B\x83\x58",                                          // 東コース
        "\x90\xBC\x83\x52\x81\x5B\x83\x58",                                          // 西コース
    };
    // Names are packed from byte 30, each followed by a zero byte. Byte 22 + k holds the start of
    // name k, counted from byte 28, which gives 2, 21 and 30.
    std::size_t area = 2;
    for (std::size_t k = 0; k < names.size(); ++k) {
        play[22 + k] = static_cast<std::uint8_t>(area);
        std::copy(names[k].begin(), names[k].end(), play.begin() + 28 + area);
        area += names[k].size() + 1;
    }
    std::uint32_t time = (3u << 26) | (3u << 22) | (4u << 17) | (7u << 12);  // 2017-04-05 07:00:00
    std::size_t entry = 0;
    // Blocks step by 256 from 256, and each page start (4096, 8192 and so on) is skipped. That
    // leaves 15 blocks per page, each with 15 sixteen-byte entries after 8 bytes.
    for (std::size_t block = 256; entry < kLongRoundEntries; block += 256) {
        if (block % 4096 == 0) continue;
        for (std::size_t i = 0; i < 15 && entry < kLongRoundEntries; ++i, ++entry) {
            const std::size_t offset = block + 8 + 16 * i;
            // Adds entry % 60 to the packed time, so entry 125 gets +5.
            Put32(play, offset, time + static_cast<std::uint32_t>(entry % 60));
            play[offset + 4] = static_cast<std::uint8_t>(entry);
            // The low bits alternate between 1 and 2, and bits 3 and up count 1 to 18, advancing
            // every 1 000 entries. Entry 2 500 gives 1 | 3 << 3 = 25.
            play[offset + 8] = static_cast<std::uint8_t>((1 + entry % 2) | (1 + entry / 1000 % 18) << 3);
            // The test for 97 comes first, so entries 0 and 3 880 get 0x02. Other multiples of 40
            // get 0x01, or 0x05 when they are also multiples of 80: 40 gives 0x01 and 160 gives
            // 0x05.
            play[offset + 10] = entry % 97 == 0 ? 0x02 : entry % 40 == 0 ? (entry % 80 == 0 ? 0x05 : 0x01) : 0x00;
            play[offset + 11] = 0x9F;  // fix type 3, fix mode 3, 9 satellites
        }
    }
    return play;
}

}  // namespace zomera::bench

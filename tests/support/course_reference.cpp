// Literal transcriptions of the decryption, the image and the record conversion.
#include "support/course_reference.h"

#include <cstring>
#include <utility>

namespace zomera::test {
namespace {

// Little-endian readers and writers on raw pointers, with no bounds checks, so every offset below
// must lie inside its buffer.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::int32_t S32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(U32(p));
}
void W16(std::uint8_t* p, std::uint16_t v) {
    p[0] = v & 0xFF, p[1] = v >> 8;
}
void W32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// RC4 as published, written out again here.
struct Rc4 {
    // s is the permutation. i and j persist across Apply calls, so two calls on one object
    // continue a single keystream instead of restarting it.
    std::uint8_t s[256];
    std::uint8_t i = 0, j = 0;

    explicit Rc4(const std::uint8_t* key) {
        for (int k = 0; k < 256; ++k) s[k] = static_cast<std::uint8_t>(k);
        std::uint8_t x = 0;
        for (int k = 0; k < 256; ++k) {
            // The key is taken as 16 bytes, cycled by k % 16.
            x = static_cast<std::uint8_t>(x + s[k] + key[k % 16]);
            std::swap(s[k], s[x]);
        }
    }
    void Apply(std::uint8_t* p, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            i = static_cast<std::uint8_t>(i + 1);
            j = static_cast<std::uint8_t>(j + s[i]);
            std::swap(s[i], s[j]);
            p[k] ^= s[static_cast<std::uint8_t>(s[i] + s[j])];
        }
    }
};

}  // namespace

std::vector<std::uint8_t> ReferenceDecryptCourseFile(std::span<const std::uint8_t> file) {
    // Decrypts a copy in place; the caller's bytes are left as they are.
    std::vector<std::uint8_t> bytes(file.begin(), file.end());
    std::uint8_t* f = bytes.data();
    // Eight fixed bytes, with the file's first eight bytes copied in after them, make the 16-byte
    // key.
    std::uint8_t key[16] = {'K', 'O', 'B', 'R', 'U', 'Z', '3', '9'};
    std::memcpy(key + 8, f, 8);
    Rc4 running(key);
    // One running stream covers bytes 16 to 127 and then carries straight on into the directory.
    // The directory is 32 bytes per entry, with its count at offset 20 and its start at offset 28.
    // Swapping these two calls would change the second region's keystream.
    running.Apply(f + 16, 112);
    running.Apply(f + U32(f + 28), 32 * std::size_t{U32(f + 20)});
    // A fresh stream decrypts the region whose start is at offset 52, 64 bytes times the count at
    // offset 44.
    Rc4(key).Apply(f + U32(f + 52), 64 * std::size_t{U32(f + 44)});
    for (std::uint32_t k = 0; k < U32(f + 20); ++k) {
        const std::uint8_t* record = f + U32(f + 28) + 32 * k;
        // Each entry's region (base at offset 32 plus the entry's word at 20, length at 24) gets
        // its own fresh stream. These words are read from the directory already decrypted above,
        // so this loop must come last.
        Rc4(key).Apply(f + U32(f + 32) + U32(record + 20), U32(record + 24));
    }
    return bytes;
}

// CRC-32/MPEG-2: bits fed most significant first, register starting at all ones, polynomial
// 0x04C11DB7, no reflection and no final xor.
std::uint32_t ReferenceCrc32Mpeg2(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t byte : bytes)
        for (int bit = 7; bit >= 0; --bit) {
            // in is the input bit xor the register's top bit; when set, the polynomial is applied
            // after the shift.
            const bool in = ((byte >> bit) & 1) != ((crc >> 31) & 1);
            crc <<= 1;
            if (in) crc ^= 0x04C11DB7;
        }
    return crc;
}

std::vector<std::uint8_t> ReferenceCourseRecord(std::span<const std::uint8_t> detailSpan) {
    const std::uint8_t* d = detailSpan.data();
    // A 128 KiB working record and a 1 KiB string area; nothing checks that the input stays within
    // either.
    std::vector<std::uint8_t> record(128 * 1024, 0);
    std::vector<std::uint8_t> strings(1024, 0);
    std::uint8_t* r = record.data();
    // The record head, with byte 19 set to 20 until the string area is known.
    W16(r + 6, U16(d));
    W16(r + 16, U16(d + 242));
    W32(r + 8, U32(d + 456));
    W32(r + 12, U32(d + 460));
    r[18] = d[465];
    r[19] = 20;
    // The course name opens the string area; the hole data starts at offset 20 for now.
    std::size_t s = std::strlen(reinterpret_cast<const char*>(d + 2)) + 1;
    std::memcpy(strings.data(), d + 2, s);
    std::size_t length = 20;
    // The holes, each with its sections.
    const std::uint8_t* src = d + 466;
    // The hole count at detail byte 465 is the same byte copied into r[18].
    for (unsigned h = 0; h < d[465]; ++h) {
        const std::uint8_t k = src[2];
        // kk caps k at 4 for stepping through the source, while hole[1] stores k's own low four
        // bits.
        const std::size_t kk = k <= 4 ? k : 4;
        std::uint8_t* hole = r + length;
        hole[0] = static_cast<std::uint8_t>((src[0] & 0x0F) | ((src[1] & 0x0F) << 4));
        // The section count sits just before the next hole's data; only its low nibble drives the
        // section loop.
        const std::uint8_t n = src[103 + kk];
        hole[1] = static_cast<std::uint8_t>((n & 0x0F) | ((k & 0x0F) << 4));
        // The hole's text offset is its position within the string area, and that stays valid
        // after the area is moved below.
        W16(hole + 2, static_cast<std::uint16_t>(s));
        length += 4;
        const char* text = reinterpret_cast<const char*>(src + 3 + kk);
        const std::size_t textLength = std::strlen(text) + 1;
        std::memcpy(strings.data() + s, text, textLength);
        s += textLength;
        src += 104 + kk;
        for (unsigned sec = 0; sec < (n & 0x0Fu); ++sec) {
            const std::uint8_t t = src[0];
            const unsigned p = src[5], q = src[6], rr = src[7];
            std::uint8_t* head = r + length;
            // Packs t into bits 0-1, six bits of src[4] into bits 2-7, and src[3] into the high
            // byte.
            W16(head, static_cast<std::uint16_t>((t & 3) | ((src[4] & 0x3F) << 2) | (src[3] << 8)));
            W16(head + 2, 0);
            for (int a = 0; a < 8; ++a) W16(head + 4 + 2 * a, U16(src + 8 + 2 * a));
            std::uint8_t* out = head + 20;
            const std::uint8_t* in = src + 24;
            unsigned pc = 0, qc = 0, kc = 0;
            // Entries of type 1 take 8 source bytes to 7, keeping 2 bytes after skipping byte 5.
            // Other types take 10 to 9, keeping 4.
            for (unsigned e = 0; e < p; ++e) {
                std::memcpy(out, in, 5);
                std::memcpy(out + 5, in + 6, t == 1 ? 2 : 4);
                out += t == 1 ? 7 : 9;
                in += t == 1 ? 8 : 10;
                // Counts wrap to six bits (four for kc) so they fit the packed word at head + 2.
                pc = (pc + 1) & 0x3F;
            }
            for (unsigned e = 0; e < q; ++e, in += 6, out += 5) {
                std::memcpy(out, in, 5);
                qc = (qc + 1) & 0x3F;
            }
            // Only tags 1, 2, 11 and 12 are copied; other entries are skipped in the source alone.
            for (unsigned e = 0; e < rr; ++e, in += 6) {
                const std::uint8_t tag = in[4];
                if (tag == 1 || tag == 2 || tag == 11 || tag == 12) {
                    std::memcpy(out, in, 5);
                    out += 5;
                    kc = (kc + 1) & 0x0F;
                }
            }
            W16(head + 2, static_cast<std::uint16_t>(pc | (qc << 6) | (kc << 12)));
            // For example, t = 1, pc = 2, qc = 1 and kc = 0 add 20 + 14 + 5 = 39 bytes.
            length += 20 + pc * (t == 1 ? 7 : 9) + qc * 5 + kc * 5;
            src = in;
        }
    }
    // The string area moved in front of the hole data.
    std::memmove(r + 20 + s, r + 20, length - 20);
    std::memcpy(r + 20, strings.data(), s);
    r[19] = static_cast<std::uint8_t>(r[19] + s);
    // The length and the checksum.
    const std::size_t l = length + s;
    // The length is kept to 16 bits. The checksum at offset 0 covers bytes 4 onward, so it
    // includes that length.
    W16(r + 4, static_cast<std::uint16_t>(l));
    W32(r, ReferenceCrc32Mpeg2({r + 4, l - 4}));
    record.resize(l);
    return record;
}

std::vector<std::uint8_t> ReferenceCourseImage(std::span<const std::uint8_t> clearFile) {
    const std::uint8_t* f = clearFile.data();
    const std::uint32_t n = U32(f + 20), m = U32(f + 44);
    const std::uint8_t* dir = f + U32(f + 28);
    const std::uint8_t* detailBase = f + U32(f + 32);
    // Entry count e is m + 47. Header size h is 256, plus 24 per directory entry, plus 20 per
    // entry: n = 2 and m = 1 give 256 + 48 + 960 = 1264.
    const std::uint32_t e = m + 47;
    const std::uint32_t h = 256 + 24 * n + 20 * e;
    std::vector<std::uint8_t> work(h, 0);
    std::uint8_t* db = work.data();
    std::memcpy(db + 6, f, 10);
    W32(db + 16, U32(f + 12));
    W32(db + 20, U32(f + 16));
    W32(db + 24, n);
    W32(db + 28, e);
    W32(db + 32, 256);
    W32(db + 36, 256 + 24 * n);
    std::uint32_t c = 0;
    // Codes run i + 1 for the first 47 entries and i + 3 after that. Each entry records the first
    // table slot it fills at offset 16 and its match count at 18, with slots filled in code order
    // through c.
    for (std::uint32_t i = 0; i < e; ++i) {
        std::uint8_t* entry = db + 256 + 24 * n + 20 * i;
        W16(entry + 16, static_cast<std::uint16_t>(c));
        const std::uint32_t code = i < 47 ? i + 1 : i + 3;
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint8_t* rec = dir + 32 * k;
            if (rec[18] != code) continue;
            std::uint8_t* table = db + 256 + 24 * c;
            W16(table, U16(rec + 16));
            for (int b = 0; b < 4; ++b) W32(table + 8 + 4 * b, U32(rec + 4 * b));
            // The first match copies the four words. Later matches widen them as signed values:
            // the first two keep the larger value, the last two the smaller.
            if (U16(entry + 18) == 0) {
                for (int b = 0; b < 4; ++b) W32(entry + 4 * b, U32(rec + 4 * b));
            } else {
                for (int b = 0; b < 2; ++b)
                    if (S32(rec + 4 * b) > S32(entry + 4 * b)) W32(entry + 4 * b, U32(rec + 4 * b));
                for (int b = 2; b < 4; ++b)
                    if (S32(rec + 4 * b) < S32(entry + 4 * b)) W32(entry + 4 * b, U32(rec + 4 * b));
            }
            W16(entry + 18, static_cast<std::uint16_t>(U16(entry + 18) + 1));
            ++c;
        }
    }
    W32(db + 40, h);
    W16(db + 4, static_cast<std::uint16_t>(h % 65536));
    W16(db + 254, static_cast<std::uint16_t>(h / 65536));
    // Records are appended in directory order. Each is matched to the table slot whose 16-bit id
    // equals the record's bytes 6-7, and that slot gets the record's offset past the header and
    // its size.
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint8_t* rec = dir + 32 * k;
        const std::uint8_t* detail = detailBase + U32(rec + 20);
        const auto record = ReferenceCourseRecord({detail, U32(rec + 24)});
        const std::size_t w = work.size();
        for (std::uint32_t t = 0; t < n; ++t) {
            std::uint8_t* table = work.data() + 256 + 24 * t;
            if (U16(table) == U16(record.data() + 6)) {
                W32(table + 4, static_cast<std::uint32_t>(w - h));
                W16(table + 2, static_cast<std::uint16_t>(record.size()));
                break;
            }
        }
        work.insert(work.end(), record.begin(), record.end());
    }
    // The checksum covers header bytes 4 to h - 1 only; the records appended after it are outside
    // it.
    W32(work.data(), ReferenceCrc32Mpeg2({work.data() + 4, h - 4}));
    return work;
}

}  // namespace zomera::test

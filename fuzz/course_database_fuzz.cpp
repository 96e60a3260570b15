// Arbitrary bytes as a clear course data file: encrypted with the writer (so the header check passes when the
// clear header is right), then loaded and converted, once while loading (each detail block converted as soon as it
// is decrypted) and once from the loaded file. Every refusal is fine, as long as both ways agree; reading or
// writing out of bounds, a crash, undefined behaviour or two different results are not.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/course/course_database.h"
#include "core/course/course_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zomera::course;
    std::vector<std::uint8_t> file(data, data + size);
    EncryptCourseFile(file);
    const auto image = BuildCourseDatabase(std::span<const std::uint8_t>(file));
    if (image.ok() && (image->buffer.size() != image->length + 512 || image->length < 1196)) __builtin_trap();
    const auto loaded = LoadCourseFile(std::span<const std::uint8_t>(file));
    if (!loaded.ok()) {
        if (image.ok() || image.error().detail != loaded.error().detail) __builtin_trap();
        return 0;
    }
    const auto afterLoading = BuildCourseDatabase(*loaded);
    if (image.ok() != afterLoading.ok()) __builtin_trap();
    if (image.ok() ? image->buffer != afterLoading->buffer : image.error().detail != afterLoading.error().detail)
        __builtin_trap();
    return 0;
}

// Arbitrary bytes as a clear course data file: encrypted with the writer (so the header check passes when the
// clear header is right), then loaded and converted. Every refusal is fine; reading or writing out of
// bounds, a crash or undefined behaviour is not.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/course/course_database.h"
#include "core/course/course_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    zomera::course::EncryptCourseFile(file);
    auto image = zomera::course::BuildCourseDatabase(std::move(file));
    if (image.ok() && (image->buffer.size() != image->length + 512 || image->length < 1196)) __builtin_trap();
    return 0;
}

// Fuzz target: the swing parameter text file parser over arbitrary text, and the record it produces.
#include <cstdint>
#include <string_view>

#include "core/logs/swing_parameter_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto block = zomera::logs::SwingParameterBlock::FromParameterText(text);
    const auto bytes = block.ToBytes();
    const auto back = zomera::logs::SwingParameterBlock::FromBytes(bytes);
    if (!back || back->ToBytes() != bytes) __builtin_trap();
    (void)back->DisplayText();
    return 0;
}

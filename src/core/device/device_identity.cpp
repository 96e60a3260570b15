// The supported device table and the identity record's byte layout.
#include "core/device/device_identity.h"

#include <algorithm>
#include <cstring>

#include "core/common/byte_reader.h"

namespace zomera::device {
namespace {

DeviceIdentity Row(std::uint16_t index, std::uint16_t vendorId, std::uint16_t productId, std::uint16_t version,
                   const char* name) {
    DeviceIdentity row;
    row.modelIndex = index;
    row.word1 = 2;
    row.vendorId = vendorId;
    row.productId = productId;
    row.version = version;
    // Copying at most size() - 1 bytes keeps byte 63 of the zero-filled name NUL even for a
    // 64-character name; the empty name leaves the field all zeros.
    std::strncpy(row.modelName.data(), name, row.modelName.size() - 1);
    return row;
}

}  // namespace

// Six little-endian words, word i at offset 2 * i (0 to 10), then the 64-byte name at offset 12,
// filling all 76 bytes.
std::array<std::uint8_t, kIdentityBytes> DeviceIdentity::ToBytes() const {
    std::array<std::uint8_t, kIdentityBytes> bytes{};
    const std::uint16_t words[] = {modelIndex, word1, vendorId, productId, version, word5};
    for (std::size_t i = 0; i < 6; ++i) StoreU16Le(bytes, 2 * i, words[i]);
    std::memcpy(bytes.data() + 12, modelName.data(), kModelNameBytes);
    return bytes;
}

// Reads the ToBytes layout field by field; a span too short for any field yields nullopt, and
// bytes past the first 76 are ignored.
std::optional<DeviceIdentity> DeviceIdentity::FromBytes(std::span<const std::uint8_t> bytes) {
    ByteReader in{bytes};
    DeviceIdentity identity;
    std::span<const std::uint8_t> name;
    if (!in.ReadU16Le(identity.modelIndex) || !in.ReadU16Le(identity.word1) || !in.ReadU16Le(identity.vendorId) ||
        !in.ReadU16Le(identity.productId) || !in.ReadU16Le(identity.version) || !in.ReadU16Le(identity.word5) ||
        !in.ReadBytes(kModelNameBytes, name))
        return std::nullopt;
    std::memcpy(identity.modelName.data(), name.data(), kModelNameBytes);
    return identity;
}

std::string DeviceIdentity::ModelNameText() const {
    // With no NUL in the field, end is the array's end and all 64 bytes become the text.
    const auto end = std::find(modelName.begin(), modelName.end(), '\0');
    return std::string(modelName.begin(), end);
}

bool DeviceIdentity::IsZero() const {
    // Compares every field, each name byte included, with a default-constructed record.
    return *this == DeviceIdentity{};
}

const std::array<DeviceIdentity, kSupportedDeviceCount>& SupportedDeviceTable() {
    // A function-local static, built once on its first call; the table is indexed by modelIndex.
    static const std::array<DeviceIdentity, kSupportedDeviceCount> table{
        Row(0, 0x10C4, 0x8A3B, 0x0001, ""),
        Row(1, 0x10C4, 0x8A3B, 0x0002, "QZV_TD_WATCH_F"),
        Row(2, 0x10C4, 0x8ADB, 0x0001, "QZV_TD_WATCH_A"),
        Row(3, 0x0483, 0xA1D9, 0x0001, "QZV_TDN_7300"),
        Row(4, 0x0483, 0xA1D8, 0x0200, "QZV_TDN_PlayLumoband"),
    };
    return table;
}

std::optional<DeviceIdentity> FindSupportedDevice(std::uint16_t vendorId, std::uint16_t productId,
                                                  std::uint16_t version) {
    // The first matching row wins, so table order decides which row a duplicate triple returns.
    for (const auto& row : SupportedDeviceTable())
        if (row.vendorId == vendorId && row.productId == productId && row.version == version) return row;
    return std::nullopt;
}

bool IsSupportedVendorProduct(std::uint16_t vendorId, std::uint16_t productId) {
    // Version is ignored here: vendor 0x10C4 and product 0x8A3B match both row 0 and row 1.
    return std::any_of(SupportedDeviceTable().begin(), SupportedDeviceTable().end(), [&](const DeviceIdentity& row) {
        return row.vendorId == vendorId && row.productId == productId;
    });
}

}  // namespace zomera::device

// DeviceIdentity and SupportedDeviceTable: the 76-byte identity record and the five watches the tool supports.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zomera::device {

constexpr std::size_t kIdentityBytes = 76;
constexpr std::size_t kModelNameBytes = 64;

// Same layout in the table and in the watch's reply to the identity query (all numbers little-endian).
struct DeviceIdentity {
    std::uint16_t modelIndex = 0;
    std::uint16_t word1 = 0;  // 2 in every supported row
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t version = 0;                      // the USB device release number
    std::uint16_t word5 = 0;                        // 0 in every supported row
    std::array<char, kModelNameBytes> modelName{};  // NUL-terminated, zero-filled

    std::array<std::uint8_t, kIdentityBytes> ToBytes() const;
    static std::optional<DeviceIdentity> FromBytes(std::span<const std::uint8_t> bytes);
    // The name up to its NUL (at most 64 characters when the field has none).
    std::string ModelNameText() const;
    bool IsZero() const;

    friend bool operator==(const DeviceIdentity&, const DeviceIdentity&) = default;
};

constexpr std::size_t kSupportedDeviceCount = 5;

// The supported rows, searched in order; row i has model index i.
const std::array<DeviceIdentity, kSupportedDeviceCount>& SupportedDeviceTable();

// The first row whose vendor id, product id and version all match.
std::optional<DeviceIdentity> FindSupportedDevice(std::uint16_t vendorId, std::uint16_t productId,
                                                  std::uint16_t version);

// True when vendor and product id appear in the table (whatever the version): such an interface is one of ours.
bool IsSupportedVendorProduct(std::uint16_t vendorId, std::uint16_t productId);

}  // namespace zomera::device

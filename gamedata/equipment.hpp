#pragma once
// The equipment file (equip97.eqp) and its table, and the nation of a piece of
// equipment.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/bytes.hpp"

namespace rostermark {

class TextList;

// Equipment ids run from 0 to 10000.
inline constexpr std::size_t kEquipSlots = 10001;
inline constexpr std::size_t kEquipRecordSize = 73;

// One 73-byte equipment record, kept whole; little-endian except the nation mask.
struct TEquipRecord {
    static constexpr std::size_t kIdAt = 0;          // u16
    static constexpr std::size_t kUnitClassAt = 2;   // u8, 0 to 22
    static constexpr std::size_t kCostAt = 21;       // u8, in steps of 12 prestige
    static constexpr std::size_t kNationMaskAt = 30; // 4 bytes, big-endian

    std::array<std::uint8_t, kEquipRecordSize> raw{};

    std::uint16_t id() const { return LoadLE16(&raw[kIdAt]); }
    std::uint8_t unitClass() const { return raw[kUnitClassAt]; }
    std::uint8_t cost() const { return raw[kCostAt]; }
    std::uint32_t nationMask() const { return LoadBE32(&raw[kNationMaskAt]); }

    bool operator==(const TEquipRecord&) const = default;
};

// Indexed by equipment id.
using EquipmentTable = std::array<TEquipRecord, kEquipSlots>;

// 0 for the masks 0 and 0x4FFFFFFF, otherwise the count of leading zero bits
// (0 when the top bit is set, 31 for a mask of 1).
int NationNumber(std::uint32_t nationMask);

// Line NationNumber - 1 of the nation names. A nation number of 0 names no
// single nation and gives the empty text; a number the list has no line for
// raises GameError.
std::string NationName(const TextList& nationNames, std::uint32_t nationMask);

}  // namespace rostermark

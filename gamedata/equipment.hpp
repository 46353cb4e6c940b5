#pragma once
// The equipment file (equip97.eqp) and its table, and the nation of a piece of
// equipment.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bytes.hpp"

namespace rostermark {

class GameFile;
class TextList;

// Equipment ids run from 0 to 10000.
inline constexpr std::size_t kEquipSlots = 10001;
inline constexpr std::size_t kEquipRecordSize = 73;

// A set of equipment ids: [id] is set for each (kEquipSlots long). The same
// mask chooses the lines of the equipment names.
using EquipmentIds = std::vector<std::uint8_t>;  // a LineChoice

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

// The equipment records by id (0 to 10000), sized to what the file holds: an
// id that no record names reads as the all-zero record, as a slot of a table
// of every id that the file left empty would.
class EquipmentTable {
public:
    // The record of `id`; the all-zero record when no record named it.
    // REQUIRES: id < kEquipSlots.
    const TEquipRecord& operator[](std::size_t id) const {
        return id < slots_.size() && slots_[id] != 0 ? records_[slots_[id] - 1] : kNone;
    }
    // The slot of `id` to write, made (all zero) when no record named it yet,
    // as std::map's operator[] does. Making a slot can move the others: a
    // reference lasts until the next slot is made. REQUIRES: id < kEquipSlots.
    TEquipRecord& operator[](std::size_t id);

    // Room for `records` records without growing.
    void Reserve(std::size_t records) { records_.reserve(records); }

private:
    static const TEquipRecord kNone;

    std::vector<TEquipRecord> records_;   // one per id that a record named
    std::vector<std::uint16_t> slots_;    // [id]: 1 + its place in records_, or 0
};

// Reads an equipment file from its start: a u16 count N (at most 10001), then
// N records that StoreEquipRecords stores. A file shorter than N records fails
// before any record is stored. With `keep`, only the records of those ids are
// stored (every record is checked all the same).
void ReadEquipmentFile(GameFile& file, EquipmentTable& table, const EquipmentIds* keep = nullptr);

// Stores equipment records (73 bytes each, back to back) in the table slot of
// their id, in order, so that a later record with the same id wins. An id
// above 10000 raises GameError; `firstAt`, the file offset of the first
// record, places it in the detail. With `keep`, records of other ids are
// checked but not stored.
void StoreEquipRecords(const ByteView& records, EquipmentTable& table, std::size_t firstAt = 2,
                       const EquipmentIds* keep = nullptr);

// 0 for the masks 0 and 0x4FFFFFFF, otherwise the count of leading zero bits
// (0 when the top bit is set, 31 for a mask of 1).
int NationNumber(std::uint32_t nationMask);

// Line NationNumber - 1 of the nation names. A nation number of 0 names no
// single nation and gives the empty text; a number the list has no line for
// raises GameError. The text is a view into the list, valid as long as it.
std::string_view NationName(const TextList& nationNames, std::uint32_t nationMask);

}  // namespace rostermark

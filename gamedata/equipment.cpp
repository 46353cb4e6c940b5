#include "gamedata/equipment.hpp"

#include <algorithm>
#include <bit>
#include <memory>

#include "gamedata/text_list.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/translation.hpp"

namespace rostermark {

const TEquipRecord EquipmentTable::kNone{};

TEquipRecord& EquipmentTable::operator[](std::size_t id) {
    // The index of every id at once: records come by rising ids, and
    // growing it by each would make it anew again and again.
    if (id >= slots_.size()) slots_.resize(std::max(id + 1, kEquipSlots), 0);
    if (slots_[id] == 0) {
        records_.emplace_back();
        slots_[id] = static_cast<std::uint16_t>(records_.size());
    }
    return records_[slots_[id] - 1];
}

void StoreEquipRecords(const ByteView& records, EquipmentTable& table, std::size_t firstAt,
                       const EquipmentIds* keep) {
    const std::size_t whole = records.size() / kEquipRecordSize * kEquipRecordSize;
    const auto all = records.at(0, whole);
    for (std::size_t at = 0; at < whole; at += kEquipRecordSize) {
        const auto bytes = all.subspan(at, kEquipRecordSize);
        const std::uint16_t id = LoadLE16(bytes.data() + TEquipRecord::kIdAt);
        if (id >= kEquipSlots)
            throw GameError(AtOffset(records.name(), firstAt + at),
                            Said{TrMark("equipment id {id} is outside the equipment table (0 to 10000)"),
                                 {{"id", std::to_string(id)}}});
        if (keep == nullptr || (*keep)[id]) std::copy(bytes.begin(), bytes.end(), table[id].raw.begin());
    }
}

void ReadEquipmentFile(GameFile& file, EquipmentTable& table, const EquipmentIds* keep) {
    std::uint8_t head[2];
    file.ReadExact(head);
    const std::size_t n = LoadLE16(head);
    if (n > kEquipSlots)
        throw GameError(AtOffset(file.name(), 0),
                        Said{TrMark("holds {count} records, more than the {most} the equipment table has"),
                             {{"count", std::to_string(n)}, {"most", std::to_string(kEquipSlots)}}});
    const std::size_t total = kEquipRecordSize * n;
    const auto shortBy = [&](std::size_t got) {
        return GameError(AtOffset(file.name(), 2),
                         Said{TrMark("file ends after {got} of {wanted} bytes"),
                              {{"got", std::to_string(got)}, {"wanted", std::to_string(total)}}});
    };
    // A file that its size at opening shows to be short fails before any
    // record is looked at, as a single read of them all would.
    if (file.size() < 2 + total) throw shortBy(static_cast<std::size_t>(file.size() - 2));
    // Room for every record kept at once: growing would leave copies behind.
    table.Reserve(keep == nullptr ? n
                                  : std::min<std::size_t>(n, keep->size() - std::count(keep->begin(), keep->end(), 0)));
    // The records pass through a buffer of whole records, not a copy of the
    // whole file beside the table; its memory serves what follows.
    constexpr std::size_t kChunk = kEquipRecordSize * 897;  // just below 64 KiB
    const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk);
    for (std::size_t done = 0; done < total;) {
        const std::size_t want = std::min(kChunk, total - done);
        const std::size_t got = file.ReadAtMost(std::span(chunk.get(), want));
        if (got < want) throw shortBy(done + got);  // it shrank since it was opened
        StoreEquipRecords(ByteView(std::span(chunk.get(), got), file.name()), table, 2 + done, keep);
        done += got;
    }
}

int NationNumber(std::uint32_t nationMask) {
    if (nationMask == 0 || nationMask == 0x4FFFFFFFu) return 0;
    return std::countl_zero(nationMask);
}

std::string_view NationName(const TextList& nationNames, std::uint32_t nationMask) {
    int number = NationNumber(nationMask);
    if (number == 0) return {};
    return nationNames.Line(number - 1);
}

}  // namespace rostermark

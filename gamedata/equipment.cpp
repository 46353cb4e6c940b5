#include "gamedata/equipment.hpp"

#include <bit>

#include "gamedata/text_list.hpp"

namespace rostermark {

const TEquipRecord EquipmentTable::kNone{};

TEquipRecord& EquipmentTable::operator[](std::size_t id) {
    if (id >= slots_.size()) slots_.resize(id + 1, 0);
    if (slots_[id] == 0) {
        records_.emplace_back();
        slots_[id] = static_cast<std::uint16_t>(records_.size());
    }
    return records_[slots_[id] - 1];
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

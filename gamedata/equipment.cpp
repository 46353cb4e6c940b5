#include "gamedata/equipment.hpp"

#include <bit>

#include "gamedata/text_list.hpp"

namespace rostermark {

int NationNumber(std::uint32_t nationMask) {
    if (nationMask == 0 || nationMask == 0x4FFFFFFFu) return 0;
    return std::countl_zero(nationMask);
}

std::string NationName(const TextList& nationNames, std::uint32_t nationMask) {
    int number = NationNumber(nationMask);
    if (number == 0) return {};
    return nationNames.Line(number - 1);
}

}  // namespace rostermark

#include "platform/error.hpp"

namespace rostermark {

namespace {
std::string Join(const std::string& where, const std::string& what) {
    return where.empty() ? what : where + ": " + what;
}
}  // namespace

GameError::GameError(const std::string& where, const std::string& what)
    : std::runtime_error(Join(where, what)), where_(where), problem_(what) {}

std::string ToHex(std::size_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + out;
}

std::string AtOffset(const std::string& file, std::size_t offset) {
    return file + " @" + ToHex(offset);
}

}  // namespace rostermark

/*
 * Builds the error text from place and problem, dropping the separator when the place is empty,
 * and keeps both parts so callers can fetch either alone.
 */
#include "platform/error.hpp"

#include "platform/ascii.hpp"

namespace rostermark {

namespace {
std::string Join(const std::string& where, const std::string& what) {
    return where.empty() ? what : where + ": " + what;
}
}  // namespace

GameError::GameError(const std::string& where, const std::string& what)
    : std::runtime_error(Join(where, what)), where_(where), problem_(what) {}

std::string AtOffset(const std::string& file, std::size_t offset) {
    return file + " @" + ToHex(offset);
}

}  // namespace rostermark

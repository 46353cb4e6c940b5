#pragma once
// The one error type of the system: what failed and where.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace rostermark {

// Raised by every reader and lookup. `where` names the file, offset, list or
// unit concerned; what() reads "where: what" and is the detail line shown
// under the run's error message.
class GameError : public std::runtime_error {
public:
    GameError(const std::string& where, const std::string& what);

    const std::string& where() const noexcept { return where_; }
    const std::string& problem() const noexcept { return problem_; }

private:
    std::string where_;
    std::string problem_;
};

// "path @0x5b18" for a position inside a file.
std::string AtOffset(const std::string& file, std::size_t offset);

}  // namespace rostermark

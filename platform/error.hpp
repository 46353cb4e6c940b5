#pragma once
// The one error type of the system: what failed and where.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rostermark {

// Raised by every reader and lookup. `where` names the file, offset, list or
// unit concerned; what() reads "where: what" and is the detail line shown
// under the run's error message.
// A problem told as a message of the catalogue and its values by name
// ("cannot open: {reason}"), so that a front end can say it in the player's
// language; what() says it in English.
struct Said {
    const char* message;
    std::vector<std::pair<std::string_view, std::string>> values;
};

class GameError : public std::runtime_error {
public:
    GameError(const std::string& where, const std::string& what);
    GameError(const std::string& where, const Said& said);
    // The same where `where` is no file but a part of the game told in words
    // ("campaign state", "unit {slot}"), said in the language in use too.
    GameError(const Said& where, const Said& said);
    // A problem told as a message whose value `causeName` is the problem of
    // `cause`, said in the same language as the message.
    GameError(const std::string& where, const Said& said, std::string_view causeName, const GameError& cause);

    // "where: what" in the language in use: a problem told as a message is
    // translated, any other as it was written.
    std::string Translated() const;
    // The problem alone, without where, in the language in use.
    std::string TranslatedProblem() const;

    const std::string& where() const noexcept { return where_; }
    const std::string& problem() const noexcept { return problem_; }

private:
    std::string where_;
    std::string problem_;
    const char* message_ = nullptr;
    std::vector<std::pair<std::string, std::string>> values_;
    // `where` told as a message, when it is one.
    const char* whereMessage_ = nullptr;
    std::vector<std::pair<std::string, std::string>> whereValues_;
    // The value given by the problem of another error, and that error.
    std::string causeName_;
    std::shared_ptr<const GameError> cause_;
};

// "path @0x5b18" for a position inside a file.
std::string AtOffset(const std::string& file, std::size_t offset);

}  // namespace rostermark

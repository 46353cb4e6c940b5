#include "platform/error.hpp"

#include "platform/ascii.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {
std::string Join(const std::string& where, const std::string& what) {
    return where.empty() ? what : where + ": " + what;
}
}  // namespace

GameError::GameError(const std::string& where, const std::string& what)
    : std::runtime_error(Join(where, what)), where_(where), problem_(what) {}

namespace {
// The reasons the system gives most often, in the English words of its C
// library (glibc's and the Windows runtime's agree on these) and of Windows
// itself on an English system: listed so that the catalogues carry them. A
// value named `reason` is said through the catalogue, so these and the
// system's other reasons the catalogue knows are told in the language in use;
// a reason it does not know stays as the system gave it.
[[maybe_unused]] constexpr const char* kSystemReasons[] = {
    TrMark("No such file or directory"),
    TrMark("Permission denied"),
    TrMark("Is a directory"),
    TrMark("Not a directory"),
    TrMark("No space left on device"),
    TrMark("Read-only file system"),
    TrMark("File exists"),
    TrMark("Too many open files"),
    TrMark("Input/output error"),
    TrMark("Too many levels of symbolic links"),
    TrMark("File name too long"),
    TrMark("Disk quota exceeded"),
    TrMark("Operation not permitted"),
    TrMark("The system cannot find the file specified"),
    TrMark("The system cannot find the path specified"),
    TrMark("Access is denied"),
    TrMark("The process cannot access the file because it is being used by another process"),
    TrMark("There is not enough space on the disk"),
};
constexpr std::string_view kReason = "reason";

std::string Filled(const char* message, const std::vector<std::pair<std::string, std::string>>& values,
                   bool translated) {
    std::string text = translated ? Tr(message) : std::string(message);
    // Each value in its place, read once: a value holding "{name}" stays as it is.
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        bool put = false;
        if (text[at] == '{')
            for (const auto& [name, value] : values)
                if (text.compare(at + 1, name.size(), name) == 0 && at + 1 + name.size() < text.size() &&
                    text[at + 1 + name.size()] == '}') {
                    out += translated && name == kReason ? Tr(std::string_view(value)) : value;
                    at += name.size() + 2;
                    put = true;
                    break;
                }
        if (!put) out += text[at++];
    }
    return out;
}


std::vector<std::pair<std::string, std::string>> Owned(const Said& said) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [name, value] : said.values) values.emplace_back(std::string(name), value);
    return values;
}
}  // namespace

GameError::GameError(const std::string& where, const Said& said)
    : GameError(where, Filled(said.message, Owned(said), false)) {
    message_ = said.message;
    values_ = Owned(said);
}

GameError::GameError(const std::string& where, const Said& said, std::string_view causeName,
                     const GameError& cause)
    : GameError(where, [&] {
          Said whole = said;
          whole.values.emplace_back(causeName, cause.problem());
          return whole;
      }()) {
    causeName_ = std::string(causeName);
    cause_ = std::make_shared<const GameError>(cause);
}

GameError::GameError(const Said& where, const Said& said)
    : GameError(Filled(where.message, Owned(where), false), said) {
    whereMessage_ = where.message;
    whereValues_ = Owned(where);
}

std::string GameError::TranslatedProblem() const {
    if (message_ == nullptr) return problem_;
    std::vector<std::pair<std::string, std::string>> values = values_;
    if (cause_ != nullptr)
        for (auto& [name, value] : values)
            if (name == causeName_) value = cause_->TranslatedProblem();
    return Filled(message_, values, true);
}

std::string GameError::Translated() const {
    if (message_ == nullptr) return what();
    return Join(whereMessage_ == nullptr ? where_ : Filled(whereMessage_, whereValues_, true), TranslatedProblem());
}

std::string AtOffset(const std::string& file, std::size_t offset) {
    return file + " @" + ToHex(offset);
}

}  // namespace rostermark

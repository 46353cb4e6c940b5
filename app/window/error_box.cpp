#include "app/window/error_box.hpp"

#include <string_view>

#include "app/display_text.hpp"
#include "platform/game_file.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

constexpr std::string_view kSeparator = ": ";
constexpr std::string_view kAtOffset = " @0x";

// A place that names a file: a path, a file and a position in it, or a bare
// name with an extension ("GAME1.SAV"); not "unit 12" or "campaign state".
bool NamesAFile(std::string_view where) {
    if (where.empty()) return false;
    if (where.find_first_of("/\\") != std::string_view::npos) return true;
    if (where.find(kAtOffset) != std::string_view::npos) return true;
    if (where.find(' ') != std::string_view::npos) return false;
    const std::size_t dot = where.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view extension = where.substr(dot + 1);
    if (extension.empty() || extension.size() > 4) return false;
    for (const char c : extension)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// How long the place at the start of `detail` is (up to its ": "); 0 when
// the detail does not begin with a file.
std::size_t FilePlace(const std::string& detail, const std::filesystem::path& read) {
    if (!read.empty()) {
        // The file read, as the details name it, even with ": " in its name.
        const std::string name = DisplayDetail(PathText(read), nullptr);
        if (!name.empty() && detail.starts_with(name)) {
            const std::string_view rest = std::string_view(detail).substr(name.size());
            if (rest.starts_with(kSeparator)) return name.size();
            if (rest.starts_with(kAtOffset)) {
                const std::size_t end = rest.find(kSeparator);
                if (end != std::string_view::npos) return name.size() + end;
            }
        }
    }
    const std::size_t end = detail.find(kSeparator);
    if (end == std::string::npos || !NamesAFile(std::string_view(detail).substr(0, end))) return 0;
    return end;
}

std::string Capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

std::string ErrorBox::Body() const {
    if (file.empty()) return problem;
    return problem + "\n" + Fill(Tr("File: {file}"), {{"file", file}});
}

ErrorBox ErrorBoxOf(std::string headline, const std::string& detail, const std::filesystem::path& read) {
    ErrorBox box;
    box.headline = std::move(headline);
    // The two parts share what a box lays out at once.
    constexpr std::size_t kPart = kMaxBoxCharacters / 2;
    if (const std::size_t place = FilePlace(detail, read); place > 0) {
        box.file = ElidedText(detail.substr(0, place), kPart);
        box.problem = Capitalised(ElidedText(detail.substr(place + kSeparator.size()), kPart));
    } else {
        box.problem = Capitalised(ElidedText(detail, kPart));
        if (!read.empty()) box.file = ElidedText(DisplayDetail(PathText(read), nullptr), kPart);
    }
    return box;
}

}  // namespace rostermark

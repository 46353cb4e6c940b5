/*
 * Turns the windows' settings into named texts for a store and back, and picks the page to start
 * on after a drawing that never ended. SettingsEntries writes each field under a name that
 * SettingsFrom looks up again, so the two must agree on names and texts. StartAfterDrawing works
 * on settings already read and changes them in memory alone; storing the result is left to its
 * caller.
 */
#include "app/window/window_settings.hpp"

#include <array>
#include <climits>

#include "app/language.hpp"

namespace rostermark {

namespace {

struct OptionEntry {
    const char* name;
    bool Options::*flag;
};
// Comparing, storing and reading all walk this table, so a flag listed here is covered by all
// three. The names are the stored entries' names: renaming one loses the choice stored under the
// old name.
constexpr std::array<OptionEntry, 5> kOptionEntries = {{
    {"Name", &Options::Name},
    {"Nation", &Options::Nation},
    {"Overstr", &Options::Overstr},
    {"Killed", &Options::Killed},
    {"Ezboard", &Options::Ezboard},
}};

// What the system takes as a path, before any folder or file is looked at.
bool FitsThePlatform(const std::string& path) {
#ifdef _WIN32
    // UTF-16 units: one for each UTF-8 sequence, two for those of four bytes.
    std::size_t units = 0;
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) add nothing, so C3 A9 counts one unit; a lead byte from F0
        // up adds a second below, so F0 9F 98 80 counts two, its surrogate pair.
        units += (byte & 0xC0) != 0x80 ? 1 : 0;
        units += byte >= 0xF0 ? 1 : 0;
    }
    return units <= 32767;
#else
    return path.size() < PATH_MAX;
#endif
}

}  // namespace

bool WindowSettings::operator==(const WindowSettings& other) const {
    for (const OptionEntry& e : kOptionEntries)
        if (options.*e.flag != other.options.*e.flag) return false;
    // Fields outside the option table are listed by hand; a new one needs its place here, in
    // SettingsEntries and in SettingsFrom.
    return lastFile == other.lastFile && earlierFile == other.earlierFile && format == other.format &&
           keepSaves == other.keepSaves && archiveFolder == other.archiveFolder &&
           showHistory == other.showHistory && showMap == other.showMap && drawing == other.drawing;
}

std::vector<std::pair<std::string, std::string>> SettingsEntries(const WindowSettings& s) {
    std::vector<std::pair<std::string, std::string>> entries = {
        {"LastFile", s.lastFile},
        {"EarlierFile", s.earlierFile},
        {"Format", std::string(FormatName(s.format))},
        {"KeepEverySave", s.keepSaves ? "1" : "0"},
        {"ArchiveFolder", s.archiveFolder},
        {"History", s.showHistory ? "1" : "0"},
        {"Map", s.showMap ? "1" : "0"},
        {kDrawingEntry, s.drawing},
    };
    for (const OptionEntry& e : kOptionEntries) entries.emplace_back(e.name, s.options.*e.flag ? "1" : "0");
    return entries;
}

// Judges each entry on its own, so a broken one costs no other its value. Flags take exactly "0"
// or "1": "true" leaves the default.
WindowSettings SettingsFrom(
    const std::function<std::optional<std::string>(const std::string& name)>& stored) {
    WindowSettings s;
    if (auto v = stored("LastFile"); v && FitsThePlatform(*v)) s.lastFile = *v;
    if (auto v = stored("EarlierFile"); v && FitsThePlatform(*v)) s.earlierFile = *v;
    if (auto v = stored("Format"))
        if (auto format = FormatNamed(*v)) s.format = *format;
    for (const OptionEntry& e : kOptionEntries)
        if (auto v = stored(e.name); v && (*v == "0" || *v == "1")) s.options.*e.flag = *v == "1";
    if (auto v = stored("KeepEverySave"); v && (*v == "0" || *v == "1")) s.keepSaves = *v == "1";
    if (auto v = stored("ArchiveFolder"); v && FitsThePlatform(*v)) s.archiveFolder = *v;
    if (auto v = stored("History"); v && (*v == "0" || *v == "1")) s.showHistory = *v == "1";
    if (auto v = stored("Map"); v && (*v == "0" || *v == "1")) s.showMap = *v == "1";
    // A text other than the three marks leaves `drawing` empty, and StartAfterDrawing then changes
    // nothing.
    if (auto v = stored(kDrawingEntry))
        for (const char* mark : {kReportDrawingMark, kHistoryDrawingMark, kMapDrawingMark})
            if (*v == mark) s.drawing = mark;
    return s;
}

std::string LanguageSetting(const std::optional<std::string>& stored) {
    // With the letter check below, "zh_CN" passes, while "de.UTF-8" fails at its dot and gives
    // empty.
    if (!stored || stored->empty() || stored->size() > 16) return {};
    for (const char c : *stored)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-')) return {};
    return *stored;
}

std::vector<OfferedLanguage> WindowLanguages() {
    // Each language's own name for itself, the same whatever the language in use.
    static const std::pair<const char*, const char*> kNames[] = {
        {"en", "English"}, {"de", "Deutsch"}, {"fr", "Fran\u00e7ais"},
        {"pl", "Polski"},  {"ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
        {"zh_CN", "\u7b80\u4f53\u4e2d\u6587"}};
    std::vector<OfferedLanguage> offered;
    for (const std::string& code : OfferedLanguages()) {
        // A code without an entry in the table is offered under the code itself.
        std::string name = code;
        for (const auto& [known, own] : kNames)
            if (code == known) name = own;
        offered.push_back({code, name});
    }
    return offered;
}

std::string StartAfterDrawing(WindowSettings& settings) {
    if (settings.drawing.empty()) return {};
    std::string page = "the report";
    if (settings.drawing == kHistoryDrawingMark) page = "the history";
    if (settings.drawing == kMapDrawingMark) page = "the campaign map";
#ifdef _WIN32
    // The colon counts too, so "C:A.sav" gives "A.sav".
    const std::size_t slash = settings.lastFile.find_last_of("/\\:");
#else
    const std::size_t slash = settings.lastFile.find_last_of('/');
#endif
    // Without a separator the whole text is the name; a path ending in one gives an empty name,
    // and " of" is left out.
    const std::string save = slash == std::string::npos ? settings.lastFile : settings.lastFile.substr(slash + 1);
    if (!save.empty()) page += " of " + save;
    std::string shown = "it starts on the report";
    // Reads the mark and the old format, so it must run before the mark is cleared and name the
    // old format before replacing it. A history or map mark keeps the format.
    if (settings.drawing == kReportDrawingMark && settings.format != Format::Classic) {
        page += " as " + std::string(FormatTitle(settings.format));
        shown += " as " + std::string(FormatTitle(Format::Classic));
        settings.format = Format::Classic;
    }
    settings.drawing.clear();
    settings.showHistory = false;
    settings.showMap = false;
    return "The window closed while drawing " + page + " last time; " + shown;
}

}  // namespace rostermark

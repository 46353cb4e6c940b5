#pragma once
// What the windows remember between launches: the last saved game, the
// earlier save of a comparison, the five options and the format, whether
// every save is kept and where, and whether the history or the map is shown. Each window
// stores these entries where its system keeps such things (Qt's settings,
// the Windows registry); the names and texts are the same for both.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report/roster.hpp"
#include "report/writers/formats.hpp"

namespace rostermark {

struct WindowSettings {
    std::string lastFile;     // UTF-8; empty: none yet
    std::string earlierFile;  // UTF-8; empty: no comparison
    Options options;
    Format format = Format::Classic;
    bool keepSaves = true;        // "Keep every save"
    std::string archiveFolder;    // UTF-8; empty: the usual folder
    bool showHistory = false;     // the History view rather than the report
    bool showMap = false;         // the Map view (rather than either)
    // The page being drawn: set before a page draws and cleared after it, so
    // that it is still set at the next start when the window died drawing it.
    // Empty, or one of the drawing marks below.
    std::string drawing;

    bool operator==(const WindowSettings&) const;
};

// The drawing marks of the three pages.
inline constexpr const char* kReportDrawingMark = "report";
inline constexpr const char* kHistoryDrawingMark = "history";
inline constexpr const char* kMapDrawingMark = "map";
// The name of the drawing mark's entry, which a window writes alone, at once
// (before the drawing it marks), and clears after.
inline constexpr const char* kDrawingEntry = "Drawing";

// The language the window speaks from its next start ("de", "zh_CN"; empty
// or missing: the system's), an entry of its own that the window writes alone
// when the player chooses one.
inline constexpr const char* kLanguageEntry = "Language";
// The stored language when it is a language code (letters, '_' and '-', at
// most 16), else empty.
std::string LanguageSetting(const std::optional<std::string>& stored);

// The languages a window offers, each named in its own language ("Deutsch"),
// English first.
struct OfferedLanguage {
    std::string code;  // "de"; "en" for English
    std::string name;  // "Deutsch"
};
std::vector<OfferedLanguage> WindowLanguages();

// Name and text of each entry, for storing.
std::vector<std::pair<std::string, std::string>> SettingsEntries(const WindowSettings& settings);

// The settings from what `stored` finds under each entry's name. A missing or
// broken entry leaves its default, and so does a path longer than the system
// takes (PATH_MAX bytes with its end on Linux, 32767 UTF-16 units on
// Windows): the window saved no such path.
WindowSettings SettingsFrom(
    const std::function<std::optional<std::string>(const std::string& name)>& stored);

// A window that died while drawing a page starts on the report, so that no
// saved game can close it at every start: `settings` as read, with the mark
// cleared and the report's page chosen (in the classic format, which draws
// no picture, when the report itself died drawing). Returns what to tell the
// player; empty when no drawing was marked.
std::string StartAfterDrawing(WindowSettings& settings);

}  // namespace rostermark

/*
 * Turns the window's settings into named texts for a store and back, and compares two sets of
 * them. SettingsEntries and SettingsFrom must use the same names, or a value stored is not found
 * again.
 */
#include "app/window_settings.hpp"

#include <array>

namespace rostermark {

namespace {

struct OptionEntry {
    const char* name;
    bool Options::*flag;
};
// Ties each stored name to its flag, for comparing, writing and reading alike.
constexpr std::array<OptionEntry, 5> kOptionEntries = {{
    {"Name", &Options::Name},
    {"Nation", &Options::Nation},
    {"Overstr", &Options::Overstr},
    {"Killed", &Options::Killed},
    {"Ezboard", &Options::Ezboard},
}};

}  // namespace

bool WindowSettings::operator==(const WindowSettings& other) const {
    for (const OptionEntry& e : kOptionEntries)
        if (options.*e.flag != other.options.*e.flag) return false;
    return lastFile == other.lastFile && earlierFile == other.earlierFile &&
           format == other.format;
}

std::vector<std::pair<std::string, std::string>> SettingsEntries(const WindowSettings& s) {
    std::vector<std::pair<std::string, std::string>> entries = {
        {"LastFile", s.lastFile},
        {"EarlierFile", s.earlierFile},
        {"Format", std::string(FormatName(s.format))},
    };
    for (const OptionEntry& e : kOptionEntries) entries.emplace_back(e.name, s.options.*e.flag ? "1" : "0");
    return entries;
}

// Starts from the defaults and replaces just what is found: a format name that FormatNamed does
// not know, or a flag text such as "yes", changes nothing. Paths are taken as stored, an empty one
// included.
WindowSettings SettingsFrom(
    const std::function<std::optional<std::string>(const std::string& name)>& stored) {
    WindowSettings s;
    if (auto v = stored("LastFile")) s.lastFile = *v;
    if (auto v = stored("EarlierFile")) s.earlierFile = *v;
    if (auto v = stored("Format"))
        if (auto format = FormatNamed(*v)) s.format = *format;
    for (const OptionEntry& e : kOptionEntries)
        if (auto v = stored(e.name); v && (*v == "0" || *v == "1")) s.options.*e.flag = *v == "1";
    return s;
}

}  // namespace rostermark

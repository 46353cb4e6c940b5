#pragma once
// The window's settings as REG_SZ values of one key under HKEY_CURRENT_USER:
// the entries of WindowSettings, with their texts (UTF-8 in the entries)
// stored as UTF-16.

#include <optional>
#include <string>

#include "app/window/window_settings.hpp"

namespace rostermark {

// What the key holds; a missing key or value, or one that is not a string,
// leaves its default.
WindowSettings ReadSettings(const std::wstring& key);
// Creates the key when needed. False when it cannot be written.
bool WriteSettings(const std::wstring& key, const WindowSettings& settings);

// One entry that a window reads and writes alone (the language): missing
// when the key or value is, or it is not a string.
std::optional<std::string> ReadEntry(const std::wstring& key, const std::string& name);
// Creates the key when needed. False when it cannot be written.
bool WriteEntry(const std::wstring& key, const std::string& name, const std::string& text);

}  // namespace rostermark

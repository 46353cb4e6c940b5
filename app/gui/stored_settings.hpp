#pragma once
// The window's remembered settings in Qt's settings store.

#include "app/window_settings.hpp"

class QSettings;

namespace rostermark {

// What `store` holds; a missing entry, or one that is not a plain text, or
// whose text is broken, leaves its default.
WindowSettings ReadWindowSettings(const QSettings& store);
void WriteWindowSettings(QSettings& store, const WindowSettings& settings);

}  // namespace rostermark

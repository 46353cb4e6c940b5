#pragma once
// The window's remembered settings in Qt's settings store, and the file that
// holds them.

#include <memory>

#include <QSettings>
#include <QString>
#include <QtGlobal>

#include "app/window/window_settings.hpp"

namespace rostermark {

// The largest settings file that is read: the window writes well under a KiB.
inline constexpr qint64 kMaxSettingsFileBytes = qint64{1} << 20;

// The window's settings file, where QSettings keeps those of the
// organisation "Rostermark" and the application "rostermark-gui":
// Rostermark/rostermark-gui.conf in $XDG_CONFIG_HOME, else in ~/.config.
QString SettingsFile();

// The settings store of one launch.
struct SettingsStore {
    std::unique_ptr<QSettings> settings;  // null: nothing is read or kept this time
    QString notice;                       // why not, to show once; empty when kept
};

// The store of `file`, which need not exist yet. A file that is there but is
// not a regular file of at most 1 MiB is neither read nor written: a named
// pipe would hold the window up before it shows (the store reads the whole
// file when it is made), a huge file would fill its memory and be written
// whole again on every change.
SettingsStore OpenSettings(const QString& file);

// What `store` holds; a missing entry, or one that is not a plain text, or
// whose text is broken, leaves its default.
WindowSettings ReadWindowSettings(const QSettings& store);
void WriteWindowSettings(QSettings& store, const WindowSettings& settings);

}  // namespace rostermark

#include "app/gui/stored_settings.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace rostermark {

namespace {

// Why the file at `file` is not to be read; empty when it may be (or is not
// there: the store makes it when it first writes).
QString Unreadable(const QString& file) {
    struct stat st{};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return QStringLiteral("it is a folder, not a regular file");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("it is a named pipe, not a regular file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a regular file");
    if (!S_ISREG(st.st_mode)) return QStringLiteral("it is not a regular file");
    if (st.st_size > kMaxSettingsFileBytes)
        return QStringLiteral("it is %1 bytes, more than the %2 bytes a settings file may have")
            .arg(static_cast<qint64>(st.st_size))
            .arg(kMaxSettingsFileBytes);
    return {};
}

}  // namespace

QString SettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Rostermark/rostermark-gui.conf");
}

SettingsStore OpenSettings(const QString& file) {
    SettingsStore store;
    if (const QString why = Unreadable(file); !why.isEmpty()) {
        store.notice = QStringLiteral("The settings in %1 are not read: %2. The window starts "
                                      "with its defaults and does not write them there.")
                           .arg(QDir::toNativeSeparators(file), why);
        return store;
    }
    // The file itself, without the system-wide ones QSettings would read too.
    store.settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    return store;
}

WindowSettings ReadWindowSettings(const QSettings& store) {
    return SettingsFrom([&store](const std::string& name) -> std::optional<std::string> {
        const QVariant value = store.value(QString::fromStdString(name));
        // A hand-edited file can hold a list ("1,0") or a typed value here.
        if (value.typeId() != QMetaType::QString) return std::nullopt;
        return value.toString().toStdString();
    });
}

void WriteWindowSettings(QSettings& store, const WindowSettings& settings) {
    for (const auto& [name, text] : SettingsEntries(settings))
        store.setValue(QString::fromStdString(name), QString::fromStdString(text));
}

}  // namespace rostermark

#include "app/gui/stored_settings.hpp"

#include <QSettings>
#include <QString>
#include <QVariant>

namespace rostermark {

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

#pragma once
// The window's only contact with a person: the open dialog and the two
// message boxes. Tests put their own in its place to drive whole runs.

#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace rostermark {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows the open dialog with `filters` (entries such as "CSV files (*.csv)",
    // the first one selected) and offers `lastName`. Returns the chosen full file
    // name, which need not exist, or nothing when the user cancels.
    virtual std::optional<QString> pickFile(QWidget* parent, const QStringList& filters,
                                            const QString& lastName) = 0;
    // Modal box titled "Error" with the error icon, `detail` under `text`, one OK.
    virtual void showError(QWidget* parent, const QString& text, const QString& detail) = 0;
    // Modal box titled "Information" with the information icon, one OK.
    virtual void showInformation(QWidget* parent, const QString& text) = 0;
};

// The real dialogs: QFileDialog and QMessageBox.
class QtDialogs final : public Dialogs {
public:
    std::optional<QString> pickFile(QWidget* parent, const QStringList& filters,
                                    const QString& lastName) override;
    void showError(QWidget* parent, const QString& text, const QString& detail) override;
    void showInformation(QWidget* parent, const QString& text) override;
};

}  // namespace rostermark

#pragma once
// The window's only contact with a person and the desktop: the file dialogs,
// the two message boxes and the browser. Tests put their own in its place to
// drive whole runs.

#include <optional>

#include <QFileIconProvider>
#include <QString>
#include <QStringList>

class QWidget;

namespace rostermark {

// What a file dialog shows and offers.
struct FilePick {
    QString title;        // empty: the dialog's own ("Open", "Save As")
    QStringList filters;  // entries such as "Saved games (*.sav)", the first one selected
    // The name offered, in its folder; a folder alone opens there. A name that
    // does not exist is offered as typed.
    QString offered;
    QString suffix;  // saving: added to a name typed without one
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows the open dialog. Returns the chosen full file name, which need
    // not exist, or nothing when the user cancels.
    virtual std::optional<QString> pickFile(QWidget* parent, const FilePick& pick) = 0;
    // Shows the save dialog, which asks before a file is replaced. Returns
    // the chosen full file name, or nothing when the user cancels.
    virtual std::optional<QString> pickSaveFile(QWidget* parent, const FilePick& pick) = 0;
    // Shows the folder dialog titled `title`, opening in `folder`. Returns the
    // chosen folder, or nothing when the user cancels.
    virtual std::optional<QString> pickFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
    // Modal box titled "Error" with the error icon, `detail` under `text`, one OK.
    virtual void showError(QWidget* parent, const QString& text, const QString& detail) = 0;
    // Modal box titled "Information" with the information icon, one OK.
    virtual void showInformation(QWidget* parent, const QString& text) = 0;
    // Opens the page `file` in the desktop's browser; false when it cannot.
    virtual bool openInBrowser(const QString& file) = 0;
    // Modal box titled `title` that tells what the program is, one OK.
    virtual void showAbout(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The file dialogs' names of the kinds of file: a saved game (.sav in any
// case) is a saved game, whatever the desktop's file types say it is; the
// others as the desktop names them.
class FileKindNames final : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override;
};

// The real dialogs: QFileDialog, QMessageBox and the desktop's browser.
class QtDialogs final : public Dialogs {
public:
    std::optional<QString> pickFile(QWidget* parent, const FilePick& pick) override;
    std::optional<QString> pickSaveFile(QWidget* parent, const FilePick& pick) override;
    std::optional<QString> pickFolder(QWidget* parent, const QString& title, const QString& folder) override;
    void showError(QWidget* parent, const QString& text, const QString& detail) override;
    void showInformation(QWidget* parent, const QString& text) override;
    bool openInBrowser(const QString& file) override;
    void showAbout(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace rostermark

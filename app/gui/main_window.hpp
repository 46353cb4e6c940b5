#pragma once
// The main window: one button, five option boxes, the report text area and
// the report run behind the button.

#include <memory>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/codepage.hpp"
#include "report/roster.hpp"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace rostermark {

class Dialogs;
struct RunOutcome;

// The open dialog's settings and its memory of the last chosen name; showing
// it goes through Dialogs.
class OpenDialog : public QObject {
    Q_OBJECT
public:
    OpenDialog(Dialogs& dialogs, QWidget* owner);

    // "CSV files" first, then "All files".
    const QStringList& filters() const { return filters_; }
    // The last chosen name, offered again by the next Execute().
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }

    // True when the user chose a name; it is then in fileName().
    bool Execute();

private:
    Dialogs& dialogs_;
    QWidget* owner_;
    QStringList filters_;
    QString fileName_;
};

class TfMain : public QWidget {
    Q_OBJECT
public:
    // `encoding` is the game's code page for display; an unknown one raises
    // GameError. `dialogs` must outlive the window.
    explicit TfMain(Dialogs& dialogs, const std::string& encoding = kDefaultEncoding,
                    QWidget* parent = nullptr);
    ~TfMain() override;

    QPushButton* Button1;
    QPlainTextEdit* Memo1;
    QCheckBox* cbName;
    QCheckBox* cbNation;
    QCheckBox* cbOverstr;
    QCheckBox* cbKill;
    QCheckBox* cbEz;
    OpenDialog* OD_RMK;

    // The report run: dialog, report, clipboard.
    void Button1Click();
    // Runs the report on `fileName` as if it had been chosen in the dialog.
    void RunFile(const QString& fileName);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Options CurrentOptions() const;
    // The text area keeps its distance to all four sides.
    void PlaceMemo();
    void ShowOutcome(const RunOutcome& outcome);
    // Takes a drag or drop that carries a local file; false for anything else.
    bool HandleFileDrag(QEvent* event);

    Dialogs& dialogs_;
    std::unique_ptr<TextDecoder> decode_;
};

}  // namespace rostermark

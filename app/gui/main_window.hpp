#pragma once
// The main window: the button, the five option boxes, the format choice, the
// comparison with an earlier save, the report text area, the status line, and
// the report run behind them. What is shown comes from a ReportSession; the
// window only reads its controls, shows the outcome and follows the saved
// game on disk. Its controls are laid out as the shared design says, from
// the sizes their captions need in the window's font.

#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/report_session.hpp"
#include "app/window_design.hpp"
#include "app/window_files.hpp"
#include "platform/codepage.hpp"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSettings;

namespace rostermark {

class Dialogs;
class FileFollower;

// The open dialog's settings and its memory of the last chosen name; showing
// it goes through Dialogs.
class OpenDialog : public QObject {
    Q_OBJECT
public:
    OpenDialog(Dialogs& dialogs, QWidget* owner);

    // "Saved games" (any case) first, then "CSV files", then "All files".
    const QStringList& filters() const { return filters_; }
    // The last chosen name, offered again by the next Execute().
    const QString& fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }

    // True when the user chose a name; it is then in fileName().
    bool Execute();
    // The same dialog for another choice, titled `title`, that offers
    // `offered` and leaves fileName() alone.
    std::optional<QString> Pick(const QString& title, const QString& offered);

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
    // GameError. `dialogs` must outlive the window. With `settings` the window
    // restores what it remembered and keeps what changes there; without, it
    // remembers nothing. `settings` must outlive the window too.
    explicit TfMain(Dialogs& dialogs, const std::string& encoding = kDefaultEncoding,
                    QSettings* settings = nullptr, QWidget* parent = nullptr);
    ~TfMain() override;

    QPushButton* Button1;
    QPlainTextEdit* Memo1;
    // In Memo1's place for a picture format: the picture, fitted to the
    // window's width or (after a click) at its full size.
    QScrollArea* picView;
    QLabel* picLabel;
    QCheckBox* cbName;
    QCheckBox* cbNation;
    QCheckBox* cbOverstr;
    QCheckBox* cbKill;
    QCheckBox* cbEz;
    QComboBox* cbFormat;
    QPushButton* btnHistory;  // down: the text area shows the campaign's history
    QPushButton* btnMap;      // down: the campaign's map, in the picture's place
    QPushButton* btnCompare;
    QPushButton* btnDropEarlier;
    QLabel* lblEarlier;
    QLabel* lblFollowing;
    QLabel* lblStatus;  // below the text area: the save shown, the last step, the saves kept
    OpenDialog* OD_RMK;

    // Keys and the window's context menu.
    QAction* actOpen;        // Ctrl+O: presses the button
    QAction* actRunAgain;    // F5: the last file again
    QAction* actCopyReport;  // Ctrl+Shift+C: the whole report onto the clipboard again
    QAction* actCompare;
    QAction* actSaveAs;         // Ctrl+S: the page shown into a file of its format
    QAction* actOpenInBrowser;  // Ctrl+B: the page shown, as HTML, in the browser
    QAction* actKeepSaves;   // "Keep every save", checkable, on by default

    // The report run: dialog, report, clipboard.
    void Button1Click();
    // Runs the report on `fileName` as if it had been chosen in the dialog.
    void RunFile(const QString& fileName);
    // Reads the file shown (or, before any report, the one remembered) again.
    void RunAgain();
    // Picks the earlier save to compare with, and drops it again.
    void CompareClick();
    void DropEarlierClick();
    // Puts the report last drawn onto the clipboard again.
    void CopyReport();
    // Writes the page shown in its format where the save dialog says.
    void SaveAs();
    // Opens the page shown, in its HTML form, in the browser.
    void OpenInBrowser();
    // Shows `text` in the text area until the first report replaces it.
    void ShowNotice(const QString& text);

    // The saved game followed on disk; empty when none.
    QString followedFile() const;
    // The session behind the window: what it shows comes from there.
    ReportSession& session() { return *session_; }
    // The pages opened in the browser.
    const TemporaryPages& pages() const { return pages_; }

signals:
    // The text area was set from a step: a run, a redraw, a comparison, or a
    // redraw after the game wrote the followed file.
    void Drawn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Who asked for what is shown: a person gets the message boxes; a redraw
    // after the game wrote the file shows everything in the text area.
    enum class Asker { Person, Follower };

    ReportView CurrentView() const;
    Page CurrentPage() const;
    void ViewChanged();
    void Show(const Shown& shown, Asker asker);
    // The text area from line `line` on, as far as it goes.
    void ScrollToLine(std::size_t line);
    void ShowEarlier();
    void ShowFollowing();
    void ShowStatus();
    // The option boxes that change the format shown, enabled, with their tips.
    void ShowOptions();
    void PageChanged();
    void KeepingChanged();
    void FileSettled();
    void Restore();
    void Store();
    // What the controls need in the window's font, for the layout.
    window_design::Measures Measure() const;
    // Every control where the layout puts it for the window's size.
    void PlaceAll();
    // The picture shown, fitted to picView's width unless at full size.
    void FitPicture();
    // Takes a drag or drop that carries a local file; false for anything else.
    bool HandleFileDrag(QEvent* event);

    Dialogs& dialogs_;
    QSettings* settings_;
    std::unique_ptr<ReportSession> session_;
    FileFollower* follower_;
    QString shownFile_;    // the saved game of the session, as chosen
    QString earlierFile_;  // the earlier save compared with; empty when none
    QString archiveFolder_;  // where the saves are kept; empty: the usual folder
    std::optional<Shown> lastReport_;  // what Ctrl+Shift+C copies again
    StatusLine status_;
    window_design::Measures measures_;
    TemporaryPages pages_;
    QString saveFolder_;  // where the last report was saved
    QPixmap picture_;     // the picture shown in picView, at its full size
    bool pictureFullSize_ = false;
};

}  // namespace rostermark

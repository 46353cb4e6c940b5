#pragma once
// The main window: the button, the five option boxes, the format choice, the
// comparison with an earlier save, the report text area, the status line, and
// the report run behind them. What each step does is the WindowController's;
// the window is its view: it reads its controls, shows what it is given and
// follows the saved game on disk. Its controls are laid out as the shared
// design says, from the sizes their captions need in the window's font.

#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/window/report_session.hpp"
#include "app/window/window_controller.hpp"
#include "app/window/window_view.hpp"
#include "app/window/window_design.hpp"
#include "app/window/window_files.hpp"
#include "platform/codepage.hpp"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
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

    // True when the user chose a name; it is then in fileName(). `title`:
    // the dialog's, empty for its own.
    bool Execute(const QString& title = {});
    // The same dialog for another choice, titled `title`, that offers
    // `offered` and leaves fileName() alone.
    std::optional<QString> Pick(const QString& title, const QString& offered);

private:
    Dialogs& dialogs_;
    QWidget* owner_;
    QStringList filters_;
    QString fileName_;
};

class TfMain : public QWidget, private WindowView {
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
    QAction* actKeepFolder;     // "Keep the Saves of a Folder…"
    QAction* actCopyAltText;    // one line saying what the picture shown shows, onto the clipboard
    QAction* actKeepSaves;   // "Keep every save", checkable, on by default
    QAction* actLanguage;    // its menu: the system's language or one chosen, from the next start
    // The menu bar's own: File, Edit, View and Help hold the commands above too.
    QMenuBar* menuBar;
    QMenu* mnuFile;
    QMenu* mnuEdit;
    QMenu* mnuView;
    QMenu* mnuFormat;  // a choice per format, checked as cbFormat
    QMenu* mnuHelp;
    QAction* actQuit;        // Ctrl+Q
    QAction* actShowReport;  // the pages, checked as the buttons are pressed
    QAction* actShowHistory;
    QAction* actShowMap;
    QAction* actManual;  // F1: the manual the package installs
    QAction* actAbout;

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
    // Stores the language the window speaks from its next start ("" for the
    // system's), named `name` in the status line.
    void ChooseLanguage(const QString& code, const QString& name);

    // The saved game followed on disk; empty when none.
    QString followedFile() const;
    // The session behind the window: what it shows comes from there.
    ReportSession& session() { return controller_->session(); }
    // The pages opened in the browser.
    const TemporaryPages& pages() const { return controller_->pages(); }

signals:
    // The text area was set from a step: a run, a redraw, a comparison, or a
    // redraw after the game wrote the followed file.
    void Drawn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The view the controller shows through.
    ReportView ChosenView() const override;
    Page ChosenPage() const override;
    void SetChoices(const ReportView& view, Page page, bool keepSaves) override;
    void SetTextFormat(Format format) override;
    void ShowText(const std::string& text) override;
    void ScrollToLine(std::size_t line) override;
    void ShowPicture(const std::vector<std::uint8_t>& png) override;
    void DescribePicture(const std::string& words) override;
    void StepShown() override;
    void ShowError(const ErrorBox& box) override;
    void ShowNote(const std::string& text) override;
    bool PutOnClipboard(const Shown& shown) override;
    bool PutTextOnClipboard(const std::string& text) override;
    std::optional<std::filesystem::path> AskFile(const FileAsk& ask) override;
    bool OpenInBrowser(const std::filesystem::path& page) override;
    void Post(std::function<void()> task) override;
    void SetOptionStates(const std::array<OptionState, 5>& states) override;
    void SetCommandStates(const CommandStates& states) override;
    void ShowAbout(const std::string& title, const std::string& text) override;
    void ShowEarlier(const std::string& text, const std::string& tip, bool droppable) override;
    void ShowStatus(const std::string& text, const std::string& tip) override;
    void Follow(const std::filesystem::path& file, const std::string& tip) override;
    void StopFollowing() override;
    std::optional<WindowSettings> ReadSettings() override;
    void StoreSettings(const WindowSettings& settings) override;
    void StoreDrawingMark(const std::string& mark) override;

    // The menus' checks as the buttons and the format box are.
    void CheckMenus();
    // The labels as last given, elided to their width.
    void ShowEarlierLabel();
    void ShowStatusLine();
    void ShowFollowing();
    // What the controls need in the window's font, for the layout.
    window_design::Measures Measure() const;
    // Every control where the layout puts it for the window's size.
    void PlaceAll();
    // The picture shown, fitted whole to picView unless at full size, in its
    // frame; the tip says which.
    void FitPicture();
    // Switches the picture between fitted and full size.
    void TogglePictureSize();
    // Takes a drag or drop that carries a local file; false for anything else.
    bool HandleFileDrag(QEvent* event);

    Dialogs& dialogs_;
    QSettings* settings_;
    FileFollower* follower_;
    std::unique_ptr<WindowController> controller_;
    QString earlierText_, earlierTip_;  // the earlier save's label
    QString statusText_, statusTip_;    // the status line
    QString followTip_;
    window_design::Measures measures_;
    QPixmap picture_;     // the picture shown in picView, at its full size
    bool pictureFullSize_ = false;
    // The text last shown in Memo1, and the document's revision then: the
    // next text replaces only the lines that changed while the document is
    // as it was left.
    std::string shownText_;
    int shownRevision_ = -1;
};

}  // namespace rostermark

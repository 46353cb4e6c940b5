// Whole report runs through the window, with dialogs that answer by themselves.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <filesystem>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QScrollArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTest>
#include <QUrl>

#include "app/display_text.hpp"
#include "app/gui/command_line.hpp"
#include "app/gui/dialogs.hpp"
#include "app/gui/file_follower.hpp"
#include "app/gui/main_window.hpp"
#include "platform/translation.hpp"
#include "app/gui/stored_settings.hpp"
#include "app/report_run.hpp"
#include "app/window/report_session.hpp"
#include "app/window/window_design.hpp"
#include "app/window/window_look.hpp"
#include "archive/archive.hpp"
#include "tests/support/classic_run.hpp"
#include "tests/support/option_box_cases.hpp"
#include "platform/codepage.hpp"
#include "platform/error.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

namespace fs = std::filesystem;
namespace design = window_design;
using namespace writer;

struct FakeDialogs final : Dialogs {
    struct Box {
        QString kind, text, detail;
    };
    std::deque<std::optional<QString>> answers;  // nothing: the user cancels
    QStringList offered;                         // the name offered at each pick
    QStringList filters;
    QStringList titles;
    std::vector<FilePick> saves;                     // each save dialog shown
    std::deque<std::optional<QString>> saveAnswers;  // nothing: the user cancels
    QStringList browsed;                             // the pages opened in the browser
    std::vector<Box> boxes;

    std::optional<QString> pickFile(QWidget*, const FilePick& pick) override {
        offered << pick.offered;
        filters = pick.filters;
        titles << pick.title;
        return Next(answers);
    }
    std::optional<QString> pickSaveFile(QWidget*, const FilePick& pick) override {
        saves.push_back(pick);
        return Next(saveAnswers);
    }
    QStringList folderTitles;                          // each folder dialog's title
    std::deque<std::optional<QString>> folderAnswers;  // nothing: the user cancels
    std::optional<QString> pickFolder(QWidget*, const QString& title, const QString&) override {
        folderTitles << title;
        return Next(folderAnswers);
    }
    // The next answer; the user cancels once there is none. Taken over whole:
    // GCC 12 takes a copy of an optional QString for one read uninitialised.
    static std::optional<QString> Next(std::deque<std::optional<QString>>& queue) {
        std::optional<QString> answer;
        if (queue.empty()) return answer;
        answer.swap(queue.front());
        queue.pop_front();
        return answer;
    }
    bool browserStarts = true;                       // false: the system cannot start one
    bool openInBrowser(const QString& file) override {
        browsed << file;
        return browserStarts;
    }
    void showError(QWidget*, const QString& text, const QString& detail) override {
        boxes.push_back({"Error", text, detail});
    }
    void showAbout(QWidget*, const QString& title, const QString& text) override {
        boxes.push_back({"About", title, text});
    }
    void showInformation(QWidget*, const QString& text) override {
        boxes.push_back({"Information", text, {}});
    }
};

// A campaign in its first scenario with more units than the text area shows,
// one unit name and one equipment name outside ASCII (windows-1252 bytes).
GameSpec SmallGame() {
    GameSpec g;
    g.equipNames = {"", "Pz IIIF", "Pz IVD", "Sch\xFCtzen", "Opel Blitz", "88 Flak"};
    g.nationNames = {"Germany", "Italy"};
    g.equipment = {{.id = 1, .unitClass = 1, .cost = 20, .nationMask = 0x40000000},
                   {.id = 2, .unitClass = 1, .cost = 25, .nationMask = 0x40000000},
                   {.id = 3, .unitClass = 0, .cost = 8, .nationMask = 0x20000000},
                   {.id = 4, .unitClass = 0, .cost = 4, .nationMask = 0x40000000},
                   {.id = 5, .unitClass = 5, .cost = 30, .nationMask = 0x40000000}};
    ScenarioSpec poland, france;
    poland.cap = 800;
    poland.file = "POLAND.SCN";
    poland.bvNext.defaultScenario = poland.vNext.defaultScenario = 1;
    poland.tvNext.defaultScenario = 1;
    france.cap = 1200;
    france.file = "FRANCE.SCN";
    g.scenarios = {poland, france};
    g.scenarioTexts = {{"FRANCE.txt", "Fall of France\r\n"}};
    g.save.campaignFile = g.campaignFileName;
    g.save.scenarioNames = {{0, "Poland 1939"}};
    g.save.currentPrestige = 350;
    g.save.currentTurn = 3;
    g.save.names1 = {{"M\xFCller", std::nullopt}};
    g.save.leaderAbility = {{1, 3}};
    for (int i = 0; i < 40; ++i) {
        UnitSpec u{.equipId = static_cast<std::uint16_t>(1 + i % 5),
                   .experience = static_cast<std::uint16_t>(100 + i),
                   .bars = static_cast<std::uint8_t>(i % 4),
                   .strength = static_cast<std::uint8_t>(10 + i % 3)};
        u.kills[0] = static_cast<std::uint8_t>(i % 2);
        if (i % 5 == 2) u.transportId = 4;
        if (i == 0) u.flags = 0x04, u.nameIndex = 0, u.leader = 1;
        g.save.units.push_back(u);
    }
    return g;
}

// The same campaign one scenario's worth earlier: less prestige and
// experience, fewer kills, and two units that joined since.
SaveSpec EarlierSave() {
    SaveSpec earlier = SmallGame().save;
    earlier.currentPrestige = 120;
    earlier.currentTurn = 1;
    earlier.units.resize(38);
    for (UnitSpec& u : earlier.units) u.experience = static_cast<std::uint16_t>(u.experience - 50);
    earlier.units[1].kills[0] = 0;
    return earlier;
}

// The save of SmallGame() as the game writes it again, with other prestige.
Bytes SaveWithPrestige(std::uint16_t prestige) {
    SaveSpec save = SmallGame().save;
    save.currentPrestige = prestige;
    return SaveGameBytes(save);
}

QString Decoded(const std::string& bytes, const char* encoding = kDefaultEncoding) {
    return QString::fromStdString(TextDecoder(encoding)(bytes));
}

// What a session shows for `file` in `view`, as the window must show it.
QString Expected(const fs::path& file, const ReportView& view,
                 const std::optional<fs::path>& earlier = std::nullopt) {
    ReportSession session(kDefaultEncoding);
    session.SetView(view);
    if (earlier) session.SetEarlier(*earlier);
    const Shown shown = session.Open(file);
    if (shown.kind != Shown::Kind::Report) return QStringLiteral("(no report: %1)").arg(shown.detail.c_str());
    return QString::fromStdString(shown.text);
}

// The text area as lines, every one ended by CR LF.
QString MemoText(const TfMain& w) {
    QString text = w.Memo1->toPlainText();
    if (text.isEmpty()) return text;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

struct Window {
    FakeDialogs dialogs;
    TfMain w;

    explicit Window(const char* encoding = kDefaultEncoding, QSettings* settings = nullptr)
        : w(dialogs, encoding, settings) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();  // for the window's shortcuts
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    void Run(const QString& file) {
        dialogs.answers.push_back(file);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
    }
    void Compare(std::optional<QString> earlier) {
        dialogs.answers.push_back(std::move(earlier));
        QTest::mouseClick(w.btnCompare, Qt::LeftButton);
    }
    void Choose(Format format) { w.cbFormat->setCurrentIndex(w.cbFormat->findData(int(format))); }
};

QString Clipboard() { return QGuiApplication::clipboard()->text(); }
void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString PathText(const fs::path& p) { return QString::fromStdString(p.string()); }

// Once a dialog is up, hands it to `answer`. A dialog still open after that
// is closed, so that a test fails instead of waiting for a person.
void WhenDialogShows(std::function<void(QDialog*)> answer) {
    QTimer::singleShot(0, [answer] {
        QDialog* dialog = nullptr;
        const bool up = QTest::qWaitFor([&dialog] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) dialog = d;
            return dialog != nullptr;
        });
        if (!up) return;
        answer(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

void ExpectCaretAtStart(const TfMain& w) {
    QCOMPARE(w.Memo1->textCursor().position(), 0);
    QVERIFY(!w.Memo1->textCursor().hasSelection());
    QCOMPARE(w.Memo1->verticalScrollBar()->value(), 0);
    QCOMPARE(w.Memo1->horizontalScrollBar()->value(), 0);
}

// Long enough for a settled write and its redraw on a slow, sanitized build;
// a redraw that should not come is waited for as long.
constexpr int kRedrawWaitMs = 10000;
constexpr int kNoRedrawWaitMs = 3 * FileFollower::kSettleMs;

// Writes `bytes` as a new file beside `file` and renames it over `file`, as
// many programs save.
void ReplaceByRename(const fs::path& file, const Bytes& bytes) {
    const fs::path fresh = file.parent_path() / "saving.tmp";
    WriteFile(fresh, bytes);
    fs::rename(fresh, file);
}

// The filters of the window's open dialog.
QStringList FakeDialogsFiltersOf() {
    FakeDialogs dialogs;
    TfMain w(dialogs);
    return w.OD_RMK->filters();
}

void win_choose(TfMain& w, Format format) { w.cbFormat->setCurrentIndex(w.cbFormat->findData(int(format))); }

template <typename Part>
void ExpectLines(const TfMain& w, int lines, const Part* parts, std::size_t count) {
    // Each control whole inside the window, none over another, each as
    // large as its caption needs; the text area below them all.
    const QRect client = w.rect();
    for (std::size_t i = 0; i < count; ++i) {
        const QRect r = parts[i].widget->geometry();
        QVERIFY2(client.contains(r), parts[i].name);
        QVERIFY2(r.bottom() < w.Memo1->y(), parts[i].name);
        for (std::size_t j = i + 1; j < count; ++j)
            QVERIFY2(!r.intersects(parts[j].widget->geometry()), qPrintable(QStringLiteral("%1 over %2").arg(parts[i].name, parts[j].name)));
        if (auto* box = qobject_cast<QCheckBox*>(parts[i].widget))
            QVERIFY2(r.width() >= box->sizeHint().width(), parts[i].name);
        if (auto* button = qobject_cast<QPushButton*>(parts[i].widget))
            QVERIFY2(r.width() > button->fontMetrics().horizontalAdvance(button->text()), parts[i].name);
    }
    QVERIFY(client.contains(w.Memo1->geometry()));
    QVERIFY(client.contains(w.lblStatus->geometry()));
    QVERIFY(w.lblStatus->y() > w.Memo1->geometry().bottom());
    QVERIFY(w.lblStatus->height() >= w.lblStatus->fontMetrics().height());
    const int margin = static_cast<int>(w.Memo1->document()->documentMargin());
    const int shown = (w.Memo1->viewport()->height() - 2 * margin) / w.Memo1->fontMetrics().lineSpacing();
    QVERIFY2(shown >= lines, qPrintable(QStringLiteral("%1 lines shown").arg(shown)));
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    fs::path game_;     // the saved game of SmallGame()
    fs::path earlier_;  // beside it, the same campaign earlier
    fs::path noCore_;   // every unit left out
    fs::path broken_;   // no equipment file
    fs::path hostile_;  // names a campaign file, not there, whose name would drive a terminal
    int folders_ = 0;

    fs::path Folder(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }
    // A game folder of its own, for a test that changes or removes its files.
    fs::path FreshGame(const GameSpec& game = SmallGame()) {
        const std::string name = "fresh" + std::to_string(++folders_);
        return WriteGameFolder(Folder(name.c_str()), game);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The windows keep every save they read: here, not in the user's own folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/data")));
        // And the pages opened in the browser go to its temporary folder.
        QVERIFY(QDir().mkpath(dir_.path() + QStringLiteral("/tmp")));
        qputenv("TMPDIR", QFile::encodeName(dir_.path() + QStringLiteral("/tmp")));
        game_ = WriteGameFolder(Folder("game"), SmallGame());
        earlier_ = game_.parent_path() / "EARLIER.SAV";
        WriteFile(earlier_, SaveGameBytes(EarlierSave()));

        GameSpec none = SmallGame();
        for (auto& u : none.save.units) u.status = 0x04;
        noCore_ = WriteGameFolder(Folder("nocore"), none);

        broken_ = WriteGameFolder(Folder("broken"), SmallGame());
        fs::remove(Folder("broken") / "equip97.eqp");

        GameSpec hostile = SmallGame();
        hostile.save.campaignFile = "E\x1b[2J\r\nX\xC7.CAM";
        hostile_ = WriteGameFolder(Folder("hostile"), hostile);
    }

    // The designed window: its title, place, components and their captions in
    // tab order, laid out from what their captions need in the window's font.
    void layout() {
        FakeDialogs dialogs;
        TfMain w(dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Rostermark v3.3"));
        QCOMPARE(w.pos(), QPoint(148, 101));

        struct Part {
            QWidget* widget;
            const char* name;
            QString caption;
        };
        const Part parts[] = {
            {w.Button1, "Button1", w.Button1->text()},
            {w.cbName, "cbName", w.cbName->text()},
            {w.cbNation, "cbNation", w.cbNation->text()},
            {w.cbOverstr, "cbOverstr", w.cbOverstr->text()},
            {w.cbKill, "cbKill", w.cbKill->text()},
            {w.cbEz, "cbEz", w.cbEz->text()},
            {w.cbFormat, "cbFormat", w.cbFormat->currentText()},
            {w.btnHistory, "btnHistory", w.btnHistory->text()},
            {w.btnMap, "btnMap", w.btnMap->text()},
            {w.btnCompare, "btnCompare", w.btnCompare->text()},
            {w.btnDropEarlier, "btnDropEarlier", w.btnDropEarlier->text()},
            {w.lblEarlier, "lblEarlier", w.lblEarlier->text()},
            {w.lblFollowing, "lblFollowing", w.lblFollowing->text()},
        };
        const char* captions[] = {"Load Saved Game", "Name", "Nation", "Overstr", "Killed", "Ezboard", "Classic",
                                  "History", "Map", "Compare with\u2026", "\u00d7", "", "Following"};
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            QCOMPARE(parts[i].widget->objectName(), QString::fromLatin1(parts[i].name));
            QCOMPARE(parts[i].caption, QString::fromUtf8(captions[i]));
        }
        for (QCheckBox* box : {w.cbName, w.cbNation, w.cbOverstr, w.cbKill, w.cbEz})
            QVERIFY(!box->isChecked());
        QStringList titles;
        for (int i = 0; i < w.cbFormat->count(); ++i) titles << w.cbFormat->itemText(i);
        QCOMPARE(titles, QStringList({"Classic", "Aligned", "BBCode", "BBCode [code]", "Markdown", "HTML",
                                      "CSV", "JSON", "PNG", "SVG"}));
        QVERIFY(!w.btnDropEarlier->isEnabled());  // nothing to drop yet
        QVERIFY(w.lblFollowing->isHidden());
        QCOMPARE(w.OD_RMK->objectName(), QStringLiteral("OD_RMK"));
        QCOMPARE(w.OD_RMK->filters(), QStringList({"Saved games (*.sav)", "CSV files (*.csv)", "All files (*)"}));

        QCOMPARE(w.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(w.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!w.Memo1->isReadOnly());

        // Tab order: the button, the text area (or the picture in its place),
        // the boxes left to right, then the controls beyond the design.
        QList<QWidget*> order;
        QWidget* next = w.Button1;
        do {
            if (next->parentWidget() == &w && (next->focusPolicy() & Qt::TabFocus) != 0)
                order << next;
            next = next->nextInFocusChain();
        } while (next != w.Button1);
        const QList<QWidget*> designed = {w.Button1, w.Memo1, w.picView, w.cbName, w.cbNation,
                                          w.cbOverstr, w.cbKill, w.cbEz,   w.cbFormat,
                                          w.btnHistory, w.btnMap, w.btnCompare, w.btnDropEarlier};
        QCOMPARE(order, designed);
        QVERIFY(!w.btnHistory->isChecked());
        QVERIFY(!w.btnMap->isChecked());
        QVERIFY(w.actKeepSaves->isChecked());  // every save is kept unless turned off

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Opened: the toolbar on one row, and 30 lines of the report in the
        // taller font of the formats.
        const QSize opened = w.size();
        QVERIFY(opened.width() >= design::kOpenClientWidth);
        QCOMPARE(w.btnCompare->y(), w.Button1->y());
        for (const Format format : {Format::Classic, Format::Markdown}) {
            win_choose(w, format);
            ExpectLines(w, design::kOpenReportLines, parts, std::size(parts));
        }
        // At its smallest every control still shows whole: the toolbar wraps,
        // and the window gets no smaller.
        w.resize(10, 10);
        QCOMPARE(w.size(), w.minimumSize());
        QVERIFY(w.btnCompare->y() > w.Button1->y());
        ExpectLines(w, design::kLeastReportLines, parts, std::size(parts));
        w.resize(opened);
        QCOMPARE(w.btnCompare->y(), w.Button1->y());
    }

    // In every language (and the pseudo-language, 40 % longer than English)
    // the captions come from the catalogue and every control still shows
    // whole, at the size the window opens at and at its smallest.
    void layoutInEveryLanguage_data() {
        QTest::addColumn<QString>("language");
        for (const char* language : {"de", "fr", "ru", "pl", "zh_CN", "pseudo"}) QTest::newRow(language) << language;
    }

    void layoutInEveryLanguage() {
        QFETCH(QString, language);
        auto catalog = LoadCatalog(CatalogFolder(), {language.toStdString()});
        QVERIFY2(catalog != nullptr, "no catalogue beside the tests");
        UseCatalog(std::move(catalog));
        struct English {
            ~English() { UseCatalog(nullptr); }
        } english;
        FakeDialogs dialogs;
        TfMain w(dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Rostermark v3.3"));  // the caption stays English
        const QString load = QString::fromStdString(Tr("Load Saved Game"));
        QVERIFY(load != QStringLiteral("Load Saved Game"));
        QCOMPARE(w.Button1->text(), load);
        QCOMPARE(w.btnHistory->text(), QString::fromStdString(Tr(design::kHistoryCaption)));
        QCOMPARE(w.cbKill->text(), QString::fromStdString(Tr("Killed")));
        QCOMPARE(w.cbFormat->itemText(0), QString::fromStdString(Tr("Classic")));
        struct Part {
            QWidget* widget;
            const char* name;
        };
        const Part parts[] = {
            {w.Button1, "Button1"},       {w.cbName, "cbName"},         {w.cbNation, "cbNation"},
            {w.cbOverstr, "cbOverstr"},   {w.cbKill, "cbKill"},         {w.cbEz, "cbEz"},
            {w.cbFormat, "cbFormat"},     {w.btnHistory, "btnHistory"}, {w.btnMap, "btnMap"},
            {w.btnCompare, "btnCompare"}, {w.btnDropEarlier, "btnDropEarlier"},
            {w.lblEarlier, "lblEarlier"}, {w.lblFollowing, "lblFollowing"},
        };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        ExpectLines(w, design::kOpenReportLines, parts, std::size(parts));
        w.resize(10, 10);
        QCOMPARE(w.size(), w.minimumSize());
        ExpectLines(w, design::kLeastReportLines, parts, std::size(parts));
    }

    void reportRun_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("optionBits");  // Name, Nation, Overstr, Killed, Ezboard
        QTest::newRow("options off") << PathText(game_) << 0;
        QTest::newRow("all options") << PathText(game_) << 0b11111;
        QTest::newRow("name and ezboard") << PathText(game_) << 0b10001;
        QTest::newRow("sample game, options off") << QStringLiteral(ROSTERMARK_SAMPLE_SAVE) << 0;
        QTest::newRow("sample game, all options")
            << QStringLiteral(ROSTERMARK_SAMPLE_SAVE) << 0b11111;
    }

    void reportRun() {
        QFETCH(QString, file);
        QFETCH(int, optionBits);
        if (!fs::exists(file.toStdString())) QSKIP("the sample game is not there");

        Window win;
        TfMain& w = win.w;
        QCheckBox* boxes[] = {w.cbName, w.cbNation, w.cbOverstr, w.cbKill, w.cbEz};
        for (int i = 0; i < 5; ++i) boxes[i]->setChecked((optionBits >> (4 - i)) & 1);
        const Options options{.Name = (optionBits & 0b10000) != 0,
                              .Nation = (optionBits & 0b01000) != 0,
                              .Overstr = (optionBits & 0b00100) != 0,
                              .Killed = (optionBits & 0b00010) != 0,
                              .Ezboard = (optionBits & 0b00001) != 0};
        const test::ClassicRun expected = test::RunClassic(file.toStdString(), options);
        QCOMPARE(int(expected.kind), int(RunOutcome::Kind::Report));
        const QString report = Decoded(expected.Text());

        // A report already there, edited and scrolled away, is replaced whole.
        w.Memo1->setPlainText(QString(QStringLiteral("old line\n")).repeated(200));
        w.Memo1->moveCursor(QTextCursor::End, QTextCursor::KeepAnchor);
        win.Run(file);

        QCOMPARE(win.dialogs.boxes.size(), std::size_t{0});
        QCOMPARE(MemoText(w), report);
        QCOMPARE(Clipboard(), report);
        QVERIFY(report.endsWith(QStringLiteral("\r\n")));
        ExpectCaretAtStart(w);

        if (file == PathText(game_)) {
            QVERIFY(report.contains(QStringLiteral("Sch\u00fctzen")));
            QCOMPARE(report.contains(QStringLiteral("M\u00fcller ; ")), options.Name);
            QCOMPARE(report.contains(QStringLiteral("[u]")), options.Ezboard);
            QCOMPARE(report.contains(QStringLiteral("Germany")), options.Nation);
            QCOMPARE(report.contains(QStringLiteral(" killed ; ")), options.Killed);
        }
    }

    void lastNameIsOfferedAgain() {
        Window win;
        win.Run(PathText(game_));
        win.Run(PathText(noCore_));
        QTest::mouseClick(win.w.Button1, Qt::LeftButton);  // cancelled
        QCOMPARE(win.dialogs.offered, QStringList({"", PathText(game_), PathText(noCore_)}));
        QCOMPARE(win.dialogs.filters, QStringList({"Saved games (*.sav)", "CSV files (*.csv)", "All files (*)"}));
        QCOMPARE(win.dialogs.titles, QStringList(3, QStringLiteral("Open a saved game")));
    }

    // Every format and option change after a report is drawn from the game
    // already loaded: its folder is gone by then.
    void formatAndOptionsRedrawWithoutReading() {
        const fs::path save = FreshGame();
        Window win;
        TfMain& w = win.w;
        QSignalSpy drawn(&w, &TfMain::Drawn);
        win.Run(PathText(save));
        QCOMPARE(MemoText(w), Expected(game_, {}));
        fs::remove_all(save.parent_path().parent_path());

        // Each step chooses a format or toggles a box.
        struct Step {
            std::optional<Format> format;
            QCheckBox* box = nullptr;
        };
        const Step steps[] = {{Format::Markdown}, {{}, w.cbName},    {Format::Aligned},
                              {{}, w.cbKill},     {Format::BBCode},  {{}, w.cbNation},
                              {Format::Html},     {Format::Csv},     {Format::Json},
                              {{}, w.cbOverstr},  {Format::Classic}, {{}, w.cbEz},
                              {{}, w.cbName}};
        Format format = Format::Classic;
        int redraws = 1;
        for (const Step& step : steps) {
            if (step.format) win.Choose(format = *step.format);
            if (step.box != nullptr) step.box->toggle();
            ++redraws;
            const ReportView view{format,
                                  {.Name = w.cbName->isChecked(),
                                   .Nation = w.cbNation->isChecked(),
                                   .Overstr = w.cbOverstr->isChecked(),
                                   .Killed = w.cbKill->isChecked(),
                                   .Ezboard = w.cbEz->isChecked()}};
            const QString expected = Expected(game_, view);
            const QString what = QString::fromUtf8(FormatTitle(format)) +
                                 (step.box ? QStringLiteral(", ") + step.box->text() : QString());
            QVERIFY2(MemoText(w) == expected, qPrintable(what));
            QVERIFY2(Clipboard() == expected, qPrintable(what));
            QCOMPARE(drawn.count(), redraws);
        }
        QVERIFY(win.dialogs.boxes.empty());
    }

    // A name index outside the list fails only once the Name column needs it,
    // through the usual error path; unticking draws the report again.
    void aLookupTheNewColumnsNeedFails() {
        GameSpec game = SmallGame();
        game.save.units[0].nameIndex = 10001;
        const fs::path save = FreshGame(game);
        Window win;
        win.Run(PathText(save));
        const QString report = MemoText(win.w);
        QVERIFY(!report.isEmpty());
        win.Choose(Format::Markdown);
        const QString markdown = MemoText(win.w);
        win.w.cbName->setChecked(true);
        QCOMPARE(win.w.Memo1->toPlainText(), QString());
        QCOMPARE(win.dialogs.boxes.size(), std::size_t{1});
        QCOMPARE(win.dialogs.boxes[0].kind, QStringLiteral("Error"));
        QCOMPARE(win.dialogs.boxes[0].text, QStringLiteral("Error! Check your e-file!"));
        QVERIFY2(win.dialogs.boxes[0].detail.contains(QStringLiteral("10001")),
                 qPrintable(win.dialogs.boxes[0].detail));
        QCOMPARE(Clipboard(), markdown);  // the clipboard keeps the last report
        win.w.cbName->setChecked(false);
        QCOMPARE(MemoText(win.w), markdown);
        QCOMPARE(Clipboard(), markdown);
    }

    // An HTML report goes onto the clipboard as a page and as its text; the
    // next format takes the page off again.
    void htmlClipboardCarriesThePage() {
        Window win;
        win.Run(PathText(game_));
        win.Choose(Format::Html);
        const QString page = Expected(game_, {Format::Html, {}});
        QVERIFY(page.contains(QStringLiteral("<table")));
        QCOMPARE(MemoText(win.w), page);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime != nullptr);
        QVERIFY(mime->hasHtml());
        QCOMPARE(mime->html(), page);
        QCOMPARE(mime->text(), page);

        win.Choose(Format::Markdown);
        mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(!mime->hasHtml());
        QCOMPARE(mime->text(), Expected(game_, {Format::Markdown, {}}));
    }

    // "Compare with…" opens its own dialog in the shown save's folder on the
    // newest other save there, and brings the changes into view.
    void compareWithAnEarlierSave() {
        Window win;
        TfMain& w = win.w;
        QSignalSpy drawn(&w, &TfMain::Drawn);
        win.Run(PathText(game_));
        QVERIFY(!MemoText(w).contains(QStringLiteral("Changes since")));

        win.Compare(PathText(earlier_));
        QCOMPARE(win.dialogs.titles.last(), QStringLiteral("Compare with an earlier save"));
        QCOMPARE(win.dialogs.filters, w.OD_RMK->filters());
        QCOMPARE(win.dialogs.offered.last(), PathText(earlier_));  // the only other save there
        const QString compared = Expected(game_, {}, earlier_);
        QVERIFY(compared.contains(QStringLiteral("Changes since ")));
        QCOMPARE(MemoText(w), compared);
        QCOMPARE(Clipboard(), compared);
        QCOMPARE(w.lblEarlier->text(), QStringLiteral("since EARLIER.SAV"));
        QVERIFY(w.btnDropEarlier->isEnabled());
        // The changes are far below the top: their heading is brought to the
        // top of the view, the caret on it.
        QVERIFY(w.Memo1->textCursor().block().text().startsWith(QStringLiteral("Changes since ")));
        QVERIFY(w.Memo1->verticalScrollBar()->value() > 0);
        QVERIFY(w.Memo1->viewport()->rect().contains(w.Memo1->cursorRect()));

        win.Choose(Format::Markdown);  // the changes in the chosen format
        QCOMPARE(MemoText(w), Expected(game_, {Format::Markdown, {}}, earlier_));
        QVERIFY(MemoText(w) != Expected(game_, {Format::Markdown, {}}));

        const int before = drawn.count();
        win.Compare(std::nullopt);  // cancelled: nothing changes
        QCOMPARE(drawn.count(), before);
        QCOMPARE(w.lblEarlier->text(), QStringLiteral("since EARLIER.SAV"));

        QTest::mouseClick(w.btnDropEarlier, Qt::LeftButton);
        QCOMPARE(MemoText(w), Expected(game_, {Format::Markdown, {}}));
        QCOMPARE(Clipboard(), MemoText(w));
        QCOMPARE(w.lblEarlier->text(), QString());
        QVERIFY(!w.btnDropEarlier->isEnabled());
        win.Choose(Format::Classic);
        QCOMPARE(MemoText(w), Expected(game_, {}));
        QVERIFY(win.dialogs.boxes.empty());

        // The shown save itself is refused, in words.
        win.Compare(PathText(game_.parent_path() / "." / "GAME1.SAV"));
        QCOMPARE(win.dialogs.boxes.size(), std::size_t{1});
        QCOMPARE(win.dialogs.boxes[0].kind, QStringLiteral("Information"));
        QCOMPARE(win.dialogs.boxes[0].text,
                 QStringLiteral("GAME1.SAV is the saved game shown. Choose an earlier save of the same campaign "
                                "to compare it with."));
        QCOMPARE(w.lblEarlier->text(), QString());
        QCOMPARE(MemoText(w), Expected(game_, {}));
    }

    // A comparison that fails leaves the report as it is, without changes,
    // says why in the status line, and the clipboard holds what is shown.
    void aFailingComparisonKeepsTheReport() {
        const fs::path save = FreshGame();
        Window win;
        TfMain& w = win.w;
        win.Run(PathText(save));
        const QString report = MemoText(w);
        SetClipboard(QStringLiteral("kept"));
        win.Compare(PathText(save.parent_path() / "MISSING.SAV"));
        QCOMPARE(MemoText(w), report);
        QCOMPARE(Clipboard(), report);
        QVERIFY(win.dialogs.boxes.empty());
        QVERIFY2(w.lblStatus->text().contains(QStringLiteral("not compared: ")) &&
                     w.lblStatus->toolTip().contains(QStringLiteral("MISSING.SAV")),
                 qPrintable(w.lblStatus->toolTip()));
        QCOMPARE(w.lblEarlier->text(), QString());  // not kept

        // One that reads, and later fails while the game is followed.
        const fs::path earlier = save.parent_path() / "EARLIER.SAV";
        WriteFile(earlier, SaveGameBytes(EarlierSave()));
        win.Compare(PathText(earlier));
        const QString compared = MemoText(w);
        QVERIFY(compared.contains(QStringLiteral("Changes since ")));
        QCOMPARE(win.dialogs.offered.last(), PathText(save.parent_path() / "EARLIER.SAV"));
        fs::remove(earlier);
        WriteFile(save, SaveWithPrestige(999));
        QTRY_VERIFY_WITH_TIMEOUT(MemoText(w).contains(QStringLiteral("Current prestige is 999")), kRedrawWaitMs);
        QVERIFY(!MemoText(w).contains(QStringLiteral("Changes since ")));
        QCOMPARE(Clipboard(), MemoText(w));
        QVERIFY(w.lblStatus->toolTip().contains(QStringLiteral("EARLIER.SAV")));
        QCOMPARE(w.lblEarlier->text(), QStringLiteral("since EARLIER.SAV"));  // kept for the next save
        QVERIFY(win.dialogs.boxes.empty());

        // An "earlier" save that is further on is compared, with a warning.
        SaveSpec later = SmallGame().save;
        later.currentTurn = 7;
        WriteFile(earlier, SaveGameBytes(later));
        win.Compare(PathText(earlier));
        QVERIFY(MemoText(w).contains(QStringLiteral("Changes since ")));
        QVERIFY2(w.lblStatus->text().contains(QStringLiteral("warning: the earlier save EARLIER.SAV")),
                 qPrintable(w.lblStatus->text()));
    }

    // Options, format, the last file and the earlier save survive the window;
    // the report is not run at start, F5 runs the file remembered.
    void settingsSurviveANewWindow() {
        QTemporaryDir store;
        const QString file = store.filePath(QStringLiteral("rostermark-gui.conf"));
        {
            QSettings settings(file, QSettings::IniFormat);
            Window win(kDefaultEncoding, &settings);
            win.w.cbName->setChecked(true);
            win.w.cbKill->setChecked(true);
            win.Choose(Format::Aligned);
            win.Run(PathText(game_));
            win.Compare(PathText(earlier_));
        }
        QSettings settings(file, QSettings::IniFormat);
        Window win(kDefaultEncoding, &settings);
        TfMain& w = win.w;
        QCOMPARE(w.cbName->isChecked(), true);
        QCOMPARE(w.cbNation->isChecked(), false);
        QCOMPARE(w.cbOverstr->isChecked(), false);
        QCOMPARE(w.cbKill->isChecked(), true);
        QCOMPARE(w.cbEz->isChecked(), false);
        QCOMPARE(w.cbFormat->currentText(), QStringLiteral("Aligned"));
        QCOMPARE(w.lblEarlier->text(), QStringLiteral("since EARLIER.SAV"));
        QVERIFY(w.Memo1->toPlainText().contains(QStringLiteral("Press F5 to read it again.")));
        QVERIFY(w.followedFile().isEmpty());

        QTest::mouseClick(w.Button1, Qt::LeftButton);  // cancelled
        QCOMPARE(win.dialogs.offered, QStringList({PathText(game_)}));

        QTest::keyClick(&w, Qt::Key_F5);
        const Options options{.Name = true, .Killed = true};
        const QString expected = Expected(game_, {Format::Aligned, options}, earlier_);
        QVERIFY(expected.contains(QStringLiteral("Changes since ")));  // the earlier save remembered
        QCOMPARE(MemoText(w), expected);
        QCOMPARE(w.followedFile(), PathText(game_));

        // The page shown is remembered too: the map opens with the next window.
        QTest::mouseClick(w.btnMap, Qt::LeftButton);
        settings.sync();
        QSettings again(file, QSettings::IniFormat);
        Window next(kDefaultEncoding, &again);
        QVERIFY(next.w.btnMap->isChecked());
        QVERIFY(!next.w.btnHistory->isChecked());
        QTest::keyClick(&next.w, Qt::Key_F5);
        QVERIFY(next.w.picView->isVisible());
    }

    void brokenSettingsAreIgnored() {
        QTemporaryDir store;
        const QString file = store.filePath(QStringLiteral("rostermark-gui.conf"));
        QFile conf(file);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("[General]\n"
                   "Format=wiki\n"                  // no such format
                   "Name=yes\n"                     // neither 0 nor 1
                   "Nation=1,0\n"                   // a list
                   "Overstr=@ByteArray(1)\n"        // not a text
                   "Killed=1\n"                     // good
                   "LastFile=@ByteArray(/x.sav)\n"  // not a text
                   "EarlierFile=" + QFile::encodeName(PathText(game_.parent_path() / "GONE.SAV")) +
                   "\n");  // no longer there
        conf.close();
        QSettings settings(file, QSettings::IniFormat);
        Window win(kDefaultEncoding, &settings);
        TfMain& w = win.w;
        QCOMPARE(w.cbFormat->currentText(), QStringLiteral("Classic"));
        for (QCheckBox* box : {w.cbName, w.cbNation, w.cbOverstr, w.cbEz})
            QVERIFY2(!box->isChecked(), qPrintable(box->text()));
        QVERIFY(w.cbKill->isChecked());
        QCOMPARE(w.lblEarlier->text(), QString());
        QVERIFY(!w.btnDropEarlier->isEnabled());
        QTest::mouseClick(w.Button1, Qt::LeftButton);  // cancelled
        QCOMPARE(win.dialogs.offered, QStringList({QString()}));

        win.Run(PathText(game_));  // a good run writes good settings over the broken ones
        settings.sync();
        QCOMPARE(settings.value(QStringLiteral("Format")).toString(), QStringLiteral("classic"));
        QCOMPARE(settings.value(QStringLiteral("Name")).toString(), QStringLiteral("0"));
        QCOMPARE(settings.value(QStringLiteral("LastFile")).toString(), PathText(game_));
    }

    // The file is where QSettings keeps the organisation's and the
    // application's settings, under $XDG_CONFIG_HOME.
    void settingsFileIsTheUsersOwn() {
        QTemporaryDir config;
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString file = SettingsFile();
        const QString qts = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                      QStringLiteral("Rostermark"), QStringLiteral("rostermark-gui"))
                                .fileName();
        if (before.isNull()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", before);
        QCOMPARE(file, config.filePath(QStringLiteral("Rostermark/rostermark-gui.conf")));
        QCOMPARE(file, qts);
    }

    // A settings file that is not a regular file of at most 1 MiB is neither
    // read (a named pipe would hold the window up before it shows) nor
    // written; the window says so once, in the text area, and starts with
    // its defaults.
    void settingsThatCannotBeReadAreLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "fifo" << "it is a named pipe, not a regular file";
        QTest::newRow("folder") << "folder" << "it is a folder, not a regular file";
        QTest::newRow("larger than 1 MiB")
            << "large" << "it is 1048577 bytes, more than the 1048576 bytes a settings file may have";
    }

    void settingsThatCannotBeReadAreLeftAlone() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir store;
        const QString file = store.filePath(QStringLiteral("rostermark-gui.conf"));
        const QByteArray name = QFile::encodeName(file);
        QByteArray large = "[General]\nName=1\nLastFile=";
        large += QByteArray(kMaxSettingsFileBytes + 1 - large.size(), 'a');
        if (kind == "fifo") QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        if (kind == "folder") QVERIFY(QDir().mkdir(file));
        if (kind == "large") {
            QFile conf(file);
            QVERIFY(conf.open(QIODevice::WriteOnly));
            QCOMPARE(conf.write(large), qint64(large.size()));
        }

        // In a thread of its own, so that a store that waits for a writer to
        // the pipe fails the test instead of holding it.
        auto opened = std::make_shared<std::promise<SettingsStore>>();
        std::future<SettingsStore> done = opened->get_future();
        std::thread([opened, file] { opened->set_value(OpenSettings(file)); }).detach();
        if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            QFAIL("opening the settings waits on the file");
        const SettingsStore settings = done.get();
        QVERIFY(!settings.settings);
        QVERIFY2(settings.notice.contains(file) && settings.notice.contains(reason),
                 qPrintable(settings.notice));

        Window win(kDefaultEncoding, settings.settings.get());
        win.w.ShowNotice(settings.notice);
        QCOMPARE(win.w.Memo1->toPlainText(), settings.notice);
        QVERIFY(!win.w.cbName->isChecked());  // the defaults
        win.w.cbKill->setChecked(true);
        win.Run(PathText(game_));
        QCOMPARE(MemoText(win.w), Expected(game_, {Format::Classic, {.Killed = true}}));

        struct stat st{};
        QCOMPARE(::stat(name.constData(), &st), 0);
        if (kind == "fifo") QVERIFY(S_ISFIFO(st.st_mode));
        if (kind == "folder") QVERIFY(S_ISDIR(st.st_mode));
        if (kind == "large") {
            QFile conf(file);
            QVERIFY(conf.open(QIODevice::ReadOnly));
            QVERIFY(conf.readAll() == large);
        }
    }

    // A settings file that may be read is the store, made when it is first written.
    void settingsFileThatMayBeReadIsTheStore() {
        QTemporaryDir store;
        const QString file = store.filePath(QStringLiteral("rostermark-gui.conf"));
        SettingsStore missing = OpenSettings(file);
        QVERIFY(missing.settings);
        QCOMPARE(missing.notice, QString());
        QCOMPARE(missing.settings->fileName(), file);
        WindowSettings nation;
        nation.options.Nation = true;
        WriteWindowSettings(*missing.settings, nation);
        missing.settings.reset();
        const SettingsStore present = OpenSettings(file);
        QVERIFY(present.settings);
        QCOMPARE(present.notice, QString());
        QVERIFY(ReadWindowSettings(*present.settings).options.Nation);
    }

    // A path longer than the system takes is not one the window saved: it is
    // ignored, so that F5 has nothing to run. A long one that the system
    // takes shows in the error box with its start and its end.
    void hugeSettingsValuesAreIgnored() {
        QTemporaryDir store;
        const QString file = store.filePath(QStringLiteral("rostermark-gui.conf"));
        {
            QFile conf(file);
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write("[General]\nName=1\nLastFile=/" + QByteArray(1'000'000, 'a') +
                       "\nEarlierFile=/" + QByteArray(40'000, 'b') + "\n");
        }
        SettingsStore settings = OpenSettings(file);
        QVERIFY(settings.settings);
        Window win(kDefaultEncoding, settings.settings.get());
        QVERIFY(win.w.cbName->isChecked());  // what else it holds is read
        QCOMPARE(win.w.lblEarlier->text(), QString());
        QTest::keyClick(&win.w, Qt::Key_F5);
        QVERIFY(win.dialogs.boxes.empty());
        QTest::mouseClick(win.w.Button1, Qt::LeftButton);  // cancelled
        QCOMPARE(win.dialogs.offered, QStringList({QString()}));
    }

    void longTextsInBoxesAndLabelsAreElided() {
        QTemporaryDir store;
        QSettings settings(store.filePath(QStringLiteral("rostermark-gui.conf")), QSettings::IniFormat);
        // A name of one 4000-letter folder: "File name too long" at the end.
        const QString typed = QStringLiteral("/") + QString(4000, QLatin1Char('n')) + QStringLiteral("/GAME1.SAV");
        settings.setValue(QStringLiteral("LastFile"), typed);
        Window win(kDefaultEncoding, &settings);
        QTest::keyClick(&win.w, Qt::Key_F5);
        QCOMPARE(win.dialogs.boxes.size(), std::size_t{1});
        // What failed first, then the file, whose long name keeps its start and end.
        const QString detail = win.dialogs.boxes[0].detail;
        QVERIFY2(detail.size() <= int(kMaxBoxCharacters) + 10, qPrintable(QString::number(detail.size())));
        const QStringList lines = detail.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Cannot open")) && lines[0].endsWith(QStringLiteral("File name too long")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("File: /nnnn")) && lines[1].contains(QStringLiteral("\u2026")) &&
                     lines[1].endsWith(QStringLiteral("/GAME1.SAV")),
                 qPrintable(lines[1].right(80)));

        // An earlier save of a long name, in a folder of a long name: the
        // label's tip keeps the name's end.
        const fs::path deep = WriteGameFolder(Folder(std::string(100, 'f').c_str()), SmallGame());
        const fs::path earlier = deep.parent_path() / (std::string(240, 'e') + ".SAV");
        fs::copy_file(earlier_, earlier);
        win.Run(PathText(deep));
        win.Compare(PathText(earlier));
        QVERIFY(win.w.lblEarlier->text().startsWith(QStringLiteral("since ")));
        const QString tip = win.w.lblEarlier->toolTip();
        QVERIFY2(tip.size() <= int(kMaxLabelCharacters), qPrintable(tip));
        QVERIFY(tip.endsWith(QStringLiteral("eeee.SAV")));
        QVERIFY(win.w.lblFollowing->toolTip().size() <= int(kMaxLabelCharacters));
    }

    // The game writes the file again, in place or by renaming a new file over
    // it, twice: each settled write redraws as the button would. A file
    // replaced by rename is watched anew, so a write in place after it counts.
    void followsTheSavedGame_data() {
        QTest::addColumn<bool>("firstByRename");
        QTest::addColumn<bool>("secondByRename");
        QTest::newRow("in place twice") << false << false;
        QTest::newRow("renamed over, then in place") << true << false;
        QTest::newRow("renamed over twice") << true << true;
    }

    void followsTheSavedGame() {
        QFETCH(bool, firstByRename);
        QFETCH(bool, secondByRename);
        const fs::path save = FreshGame();
        Window win;
        TfMain& w = win.w;
        win.Choose(Format::Markdown);
        QVERIFY(w.lblFollowing->isHidden());
        win.Run(PathText(save));
        QCOMPARE(w.followedFile(), PathText(save));
        QVERIFY(!w.lblFollowing->isHidden());

        for (std::uint16_t prestige : {999, 777}) {
            SetClipboard(QStringLiteral("something else"));
            if (prestige == 999 ? firstByRename : secondByRename)
                ReplaceByRename(save, SaveWithPrestige(prestige));
            else WriteFile(save, SaveWithPrestige(prestige));
            const QString expected = Expected(save, {Format::Markdown, {}});
            QVERIFY(expected.contains(QString::number(prestige)));
            QTRY_COMPARE_WITH_TIMEOUT(MemoText(w), expected, kRedrawWaitMs);
            QCOMPARE(Clipboard(), expected);
        }
        QVERIFY(win.dialogs.boxes.empty());
        QVERIFY(!w.lblFollowing->isHidden());
    }

    // Each version of the saved game that the window reads and builds is kept
    // in the archive, once; the status line counts them. Turned off, nothing
    // more is kept.
    void keepsEverySaveItReads() {
        const fs::path archive = fs::path(dir_.path().toStdString()) / "data" / "rostermark" / "archive";
        fs::remove_all(archive);
        const auto kept = [&] {
            std::vector<fs::path> files;
            if (fs::exists(archive / "CAMPAIGN.CAM"))
                for (const auto& e : fs::directory_iterator(archive / "CAMPAIGN.CAM")) files.push_back(e.path());
            return files.size();
        };
        const fs::path save = FreshGame();
        Window win;
        TfMain& w = win.w;
        win.Run(PathText(save));
        QCOMPARE(kept(), std::size_t{1});
        QCOMPARE(w.lblStatus->text(),
                 QStringLiteral("GAME1.SAV: Poland 1939, turn 3; copied to the clipboard; 1 save of CAMPAIGN.CAM kept"));
        QTest::keyClick(&w, Qt::Key_F5);  // the same bytes: kept already
        QCOMPARE(kept(), std::size_t{1});

        WriteFile(save, SaveWithPrestige(999));
        QTRY_VERIFY_WITH_TIMEOUT(w.lblStatus->text().endsWith(QStringLiteral("; 2 saves of CAMPAIGN.CAM kept")),
                                 kRedrawWaitMs);
        QCOMPARE(kept(), std::size_t{2});

        w.actKeepSaves->trigger();
        QVERIFY(!w.actKeepSaves->isChecked());
        QVERIFY(!w.lblStatus->text().contains(QStringLiteral("kept")));
        WriteFile(save, SaveWithPrestige(777));
        QTRY_VERIFY_WITH_TIMEOUT(MemoText(w).contains(QStringLiteral("777")), kRedrawWaitMs);
        QCOMPARE(kept(), std::size_t{2});
        QVERIFY(win.dialogs.boxes.empty());
        w.actKeepSaves->trigger();  // on again for the tests after this one
    }

    // Opened, a save's neighbours of its campaign are kept in the background,
    // and the context menu's "Keep the Saves of a Folder…" keeps those of a
    // folder chosen; the status line tells each once it is done.
    void keepsTheSavesBesideAndOfAFolder() {
        const fs::path archive = fs::path(dir_.path().toStdString()) / "data" / "rostermark" / "archive";
        fs::remove_all(archive);
        const auto kept = [&] {
            std::size_t files = 0;
            if (fs::exists(archive / "CAMPAIGN.CAM"))
                for ([[maybe_unused]] const auto& e : fs::directory_iterator(archive / "CAMPAIGN.CAM")) ++files;
            return files;
        };
        const fs::path save = FreshGame();
        WriteFile(save.parent_path() / "T1.SAV", SaveWithPrestige(111));
        WriteFile(save.parent_path() / "T2.SAV", SaveWithPrestige(222));
        Window win;
        TfMain& w = win.w;
        win.Run(PathText(save));
        QTRY_VERIFY_WITH_TIMEOUT(w.lblStatus->text().contains(QStringLiteral("; 2 saves kept from SAVE")), kRedrawWaitMs);
        QCOMPARE(kept(), std::size_t{3});

        const fs::path more = Folder("more");
        fs::create_directories(more);
        WriteFile(more / "A.SAV", SaveWithPrestige(333));
        QVERIFY(w.actions().contains(w.actKeepFolder));
        win.dialogs.folderAnswers.push_back(PathText(more));
        w.actKeepFolder->trigger();
        QCOMPARE(win.dialogs.folderTitles, QStringList{QStringLiteral("Choose a folder of saved games to keep")});
        QTRY_VERIFY_WITH_TIMEOUT(w.lblStatus->text().contains(QStringLiteral("; 1 save kept from more")), kRedrawWaitMs);
        QCOMPARE(kept(), std::size_t{4});
        QVERIFY(win.dialogs.boxes.empty());
    }

    // The History button shows the story of the campaign from the kept saves
    // in the chosen format, and copies it; up again, the report is back.
    void historyView() {
        const fs::path archive = fs::path(dir_.path().toStdString()) / "data" / "rostermark" / "archive";
        fs::remove_all(archive);
        const fs::path save = FreshGame();
        Window win;
        TfMain& w = win.w;
        win.Run(PathText(save));
        const QString report = MemoText(w);
        QTest::mouseClick(w.btnHistory, Qt::LeftButton);
        QVERIFY(w.btnHistory->isChecked());
        const auto history = [&](Format format) {
            ReportSession session(kDefaultEncoding);
            session.SetArchive(archive, false);
            session.SetView({format, {}});
            session.SetPage(Page::History);
            return QString::fromStdString(session.Open(save).text);
        };
        QVERIFY(history(Format::Classic).startsWith(QStringLiteral("Campaign history: CAMPAIGN.CAM\r\n")));
        QCOMPARE(MemoText(w), history(Format::Classic));
        QCOMPARE(Clipboard(), MemoText(w));
        win.Choose(Format::Markdown);
        QCOMPARE(MemoText(w), history(Format::Markdown));
        QCOMPARE(Clipboard(), MemoText(w));
        QTest::mouseClick(w.btnHistory, Qt::LeftButton);
        QCOMPARE(MemoText(w), Expected(save, {Format::Markdown, {}}));
        win.Choose(Format::Classic);
        QCOMPARE(MemoText(w), report);
        QVERIFY(win.dialogs.boxes.empty());
    }

    // The Map button shows the campaign's map as a picture, in any format;
    // it and History are never down together. The clipboard and "Save as"
    // hold the command's very bytes: PNG, or SVG when that is chosen.
    void mapView() {
        const fs::path save = FreshGame();
        Window win;
        TfMain& w = win.w;
        win.Run(PathText(save));
        const QString report = MemoText(w);
        const auto command = [&](Format format) {
            const TextDecoder decode(kDefaultEncoding);
            const test::WrittenPage map =
                test::WritePage(SaveInput::OnDisk(save), Page::Map, {format, {}}, &decode, DefaultArchiveFolder());
            return map.output ? QByteArray(reinterpret_cast<const char*>(map.output->bytes.data()),
                                           static_cast<qsizetype>(map.output->bytes.size()))
                              : QByteArray();
        };
        const QByteArray png = command(Format::Png), svg = command(Format::Svg);
        QVERIFY(png.startsWith("\x89PNG"));

        QTest::mouseClick(w.btnMap, Qt::LeftButton);
        QVERIFY(w.btnMap->isChecked());
        QVERIFY(w.picView->isVisible());
        QVERIFY(!w.Memo1->isVisible());
        for (QCheckBox* box : {w.cbName, w.cbNation, w.cbOverstr, w.cbKill, w.cbEz}) QVERIFY(!box->isEnabled());
        const QImage drawn = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData())
                     .convertToFormat(QImage::Format_RGB32),
                 drawn);

        const fs::path out = Folder("maps");
        fs::create_directories(out);
        for (const auto& [format, bytes, name] : {std::tuple{Format::Markdown, png, "Poland 1939 - turn 3-map.png"},
                                                  std::tuple{Format::Svg, svg, "Poland 1939 - turn 3-map.svg"}}) {
            win.Choose(format);
            QVERIFY(w.picView->isVisible());
            win.dialogs.saveAnswers.push_back(PathText(out / name));
            w.actSaveAs->trigger();
            QCOMPARE(QFileInfo(win.dialogs.saves.back().offered).fileName(), QString::fromLatin1(name));
            QFile file(PathText(out / name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
        }
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/svg+xml")), svg);
        w.actOpenInBrowser->trigger();
        QCOMPARE(QFileInfo(win.dialogs.browsed.back()).fileName(), QStringLiteral("GAME1-map.html"));

        // History lets Map up, and Map History; up again, the report is back.
        win.Choose(Format::Classic);
        QTest::mouseClick(w.btnHistory, Qt::LeftButton);
        QVERIFY(w.btnHistory->isChecked());
        QVERIFY(!w.btnMap->isChecked());
        QVERIFY(w.Memo1->isVisible());
        QVERIFY(MemoText(w).startsWith(QStringLiteral("Campaign history: ")));
        QTest::mouseClick(w.btnMap, Qt::LeftButton);
        QVERIFY(!w.btnHistory->isChecked());
        QVERIFY(w.picView->isVisible());
        QTest::mouseClick(w.btnMap, Qt::LeftButton);
        QVERIFY(w.Memo1->isVisible());
        QCOMPARE(MemoText(w), report);
        QVERIFY(win.dialogs.boxes.empty());
    }

    // The path is followed, not the file it once led to: after each step the
    // next save the game writes in place is redrawn. A path that leads to
    // something other than a regular file shows as an error while it does,
    // and is not watched: writes to /dev/null, which go on all the while,
    // would restart the settle delay for ever.
    void followsThePathNotTheFile_data() {
        QTest::addColumn<int>("steps");
        QTest::newRow("hard link, then a save renamed over") << 0;
        QTest::newRow("a link to another file, then a real file") << 1;
        QTest::newRow("the folder removed and put back") << 2;
        QTest::newRow("a link to /dev/null, then a good save") << 3;
        QTest::newRow("the folder renamed away and a new one put") << 4;
    }

    void followsThePathNotTheFile() {
        QFETCH(int, steps);
        // What is done to the save, and what the window shows after it: the
        // report with that prestige, or an error that says `error`.
        struct Step {
            std::function<void(const fs::path& save)> change;
            std::uint16_t prestige = 0;
            const char* error = nullptr;
        };
        const auto inPlace = [](std::uint16_t prestige) {
            return Step{[prestige](const fs::path& save) { WriteFile(save, SaveWithPrestige(prestige)); },
                        prestige};
        };
        const auto linkTo = [](const fs::path& target) {
            return [target](const fs::path& save) {
                const fs::path link = save.parent_path() / "link.tmp";
                fs::create_symlink(target, link);
                fs::rename(link, save);
            };
        };
        const auto renamedOver = [](std::uint16_t prestige) {
            return Step{[prestige](const fs::path& save) { ReplaceByRename(save, SaveWithPrestige(prestige)); },
                        prestige};
        };
        const std::vector<std::vector<Step>> scenarios = {
            {{[](const fs::path& save) { fs::create_hard_link(save, save.parent_path() / "COPY.SAV"); },
              350},
             renamedOver(999), inPlace(777), inPlace(555)},
            {{[](const fs::path& save) {
                  WriteFile(save.parent_path() / "OTHER.SAV", SaveWithPrestige(444));
                  const fs::path link = save.parent_path() / "link.tmp";
                  fs::create_symlink("OTHER.SAV", link);
                  fs::rename(link, save);
              },
              444},
             inPlace(333), renamedOver(999), inPlace(777)},
            {{[](const fs::path& save) { fs::remove_all(save.parent_path()); }, 0, "GAME1.SAV: cannot open"},
             {[](const fs::path& save) {
                  fs::create_directory(save.parent_path());
                  WriteFile(save, SaveWithPrestige(888));
              },
              888},
             inPlace(777)},
            {{linkTo("/dev/null"), 0, "is a device, not a regular file"}, renamedOver(999), inPlace(777)},
            {{[](const fs::path& save) {
                  const fs::path folder = save.parent_path();
                  fs::rename(folder, folder.string() + ".OLD");
                  fs::create_directory(folder);
                  WriteFile(save, SaveWithPrestige(888));
              },
              888},
             inPlace(777)},
        };

        const fs::path save = FreshGame();
        Window win;
        win.Run(PathText(save));
        QVERIFY(MemoText(win.w).contains(QStringLiteral("Current prestige is 350")));
        QFile devNull(QStringLiteral("/dev/null"));
        QVERIFY(devNull.open(QIODevice::WriteOnly));
        QTimer writes;
        connect(&writes, &QTimer::timeout, [&devNull] { devNull.write("x", 1); });
        writes.start(FileFollower::kSettleMs / 10);

        int step = 0;
        for (const Step& s : scenarios[static_cast<std::size_t>(steps)]) {
            ++step;
            s.change(save);
            if (s.error != nullptr) {
                QTRY_VERIFY2_WITH_TIMEOUT(MemoText(win.w).startsWith(QStringLiteral("Error! Check your e-file!")) &&
                                              MemoText(win.w).contains(QString::fromUtf8(s.error)),
                                          qPrintable(QStringLiteral("step %1: ").arg(step) + MemoText(win.w).left(200)),
                                          kRedrawWaitMs);
            } else {
                const QString prestige = QStringLiteral("Current prestige is %1").arg(s.prestige);
                QTRY_VERIFY2_WITH_TIMEOUT(MemoText(win.w).contains(prestige),
                                          qPrintable(QStringLiteral("step %1: ").arg(step) + MemoText(win.w).left(200)),
                                          kRedrawWaitMs);
            }
            QVERIFY(win.dialogs.boxes.empty());
            QCOMPARE(win.w.followedFile(), PathText(save));
            QVERIFY(!win.w.lblFollowing->isHidden());
        }
    }

    // A save written in two halves, with a pause shorter than the settle
    // delay between them, is read once, whole.
    void aSaveWrittenInTwoHalvesIsReadOnce() {
        const fs::path save = FreshGame();
        Window win;
        win.Run(PathText(save));
        QSignalSpy drawn(&win.w, &TfMain::Drawn);

        const Bytes bytes = SaveWithPrestige(999);
        const auto half = static_cast<qint64>(bytes.size() / 2);
        QFile out(PathText(save));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(reinterpret_cast<const char*>(bytes.data()), half), half);
        QVERIFY(out.flush());
        QElapsedTimer pause;
        pause.start();
        QTest::qWait(FileFollower::kSettleMs / 5);  // events are handled meanwhile
        // A machine so busy that the pause outlasted the delay tests nothing here.
        if (pause.elapsed() >= FileFollower::kSettleMs) QSKIP("the pause outlasted the settle delay");
        const qint64 rest = static_cast<qint64>(bytes.size()) - half;
        QCOMPARE(out.write(reinterpret_cast<const char*>(bytes.data()) + half, rest), rest);
        out.close();

        QTRY_COMPARE_WITH_TIMEOUT(drawn.count(), 1, kRedrawWaitMs);
        QCOMPARE(MemoText(win.w), Expected(save, {}));
        QVERIFY(MemoText(win.w).contains(QStringLiteral("Current prestige is 999")));
        QTest::qWait(kNoRedrawWaitMs);
        QCOMPARE(drawn.count(), 1);
    }

    // While following, a save that cannot be read shows in the text area
    // alone (no box over the game), and the next good save replaces it.
    void aFailedReadWhileFollowingShowsInTheTextArea() {
        const fs::path save = FreshGame();
        Window win;
        win.Run(PathText(save));
        const QString report = MemoText(win.w);
        SetClipboard(QStringLiteral("kept"));

        fs::remove(save);
        QTRY_VERIFY_WITH_TIMEOUT(MemoText(win.w).startsWith(QStringLiteral("Error! Check your e-file!")),
                                 kRedrawWaitMs);
        QVERIFY2(MemoText(win.w).contains(QStringLiteral("GAME1.SAV")), qPrintable(MemoText(win.w)));
        // Two lines, each ended as the report's lines are.
        QVERIFY2(MemoText(win.w).endsWith(QStringLiteral("\r\n")) && MemoText(win.w).count(QStringLiteral("\r\n")) == 2,
                 qPrintable(MemoText(win.w)));
        QVERIFY(win.dialogs.boxes.empty());
        QCOMPARE(Clipboard(), QStringLiteral("kept"));
        QCOMPARE(win.w.followedFile(), PathText(save));

        WriteFile(save, SaveWithPrestige(350));  // as it was
        QTRY_COMPARE_WITH_TIMEOUT(MemoText(win.w), report, kRedrawWaitMs);
        QCOMPARE(Clipboard(), report);
    }

    // Choosing another file stops following the old one, even when the new
    // one cannot be read; the new one is followed after its report.
    void followingMovesToTheFileChosen() {
        const fs::path first = FreshGame();
        const fs::path second = FreshGame();
        Window win;
        TfMain& w = win.w;
        win.Run(PathText(first));
        win.Run(PathText(first.parent_path() / "MISSING.SAV"));
        QVERIFY(w.followedFile().isEmpty());
        QVERIFY(w.lblFollowing->isHidden());
        win.Run(PathText(second));
        QCOMPARE(w.followedFile(), PathText(second));
        const QString report = MemoText(w);

        QSignalSpy drawn(&w, &TfMain::Drawn);
        WriteFile(first, SaveWithPrestige(999));
        QTest::qWait(kNoRedrawWaitMs);
        QCOMPARE(drawn.count(), 0);
        QCOMPARE(MemoText(w), report);

        WriteFile(second, SaveWithPrestige(888));
        QTRY_VERIFY_WITH_TIMEOUT(MemoText(w).contains(QStringLiteral("Current prestige is 888")),
                                 kRedrawWaitMs);
    }

    // The menu bar holds every command with its keys shown; the commands on
    // a saved game wait for one, the pages and the formats act as their
    // buttons and box do, Copy Alt Text waits for a picture, and the context
    // menu keeps its commands.
    void menus() {
        Window win;
        TfMain& w = win.w;
        const auto captions = [](const QList<QAction*>& actions) {
            QStringList texts;
            for (const QAction* action : actions)
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            return texts;
        };
        QStringList menus;
        for (const QAction* menu : w.menuBar->actions()) menus << menu->text();
        QCOMPARE(menus, QStringList({"&File", "&Edit", "&View", "&Help"}));
        QCOMPARE(captions(w.mnuFile->actions()),
                 QStringList({"Load Saved Game", "Read Again", "Compare with\u2026", "-", "Save As\u2026",
                              "Open in Browser", "Keep the Saves of a Folder\u2026", "Keep every save", "-", "Quit"}));
        QCOMPARE(captions(w.mnuEdit->actions()), QStringList({"Copy Report", "Copy Alt Text"}));
        QCOMPARE(captions(w.mnuView->actions()), QStringList({"Report", "History", "Map", "-", "Format", "Language"}));
        QCOMPARE(captions(w.mnuFormat->actions()).size(), w.cbFormat->count());
        QCOMPARE(captions(w.mnuHelp->actions()), QStringList({"Manual", "About Rostermark"}));
        const std::pair<QAction*, const char*> keys[] = {
            {w.actOpen, "Ctrl+O"}, {w.actRunAgain, "F5"},       {w.actCopyReport, "Ctrl+Shift+C"}, {w.actSaveAs, "Ctrl+S"},
            {w.actOpenInBrowser, "Ctrl+B"}, {w.actQuit, "Ctrl+Q"}, {w.actManual, "F1"}};
        for (const auto& [action, key] : keys)
            QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(key));
        for (QAction* action : {w.actOpen, w.actRunAgain, w.actCompare, w.actCopyReport, w.actSaveAs,
                                w.actCopyAltText, w.actOpenInBrowser, w.actKeepSaves, w.actLanguage})
            QVERIFY2(w.actions().contains(action), qPrintable(action->text()));  // on the context menu

        // Nothing shown: the first page, and the commands on a save greyed.
        QVERIFY(w.Memo1->toPlainText().contains(QStringLiteral("SAVE folder beside the game")));
        QAction* const onASave[] = {w.actCompare, w.actCopyReport, w.actSaveAs, w.actOpenInBrowser,
                                    w.actShowHistory, w.actShowMap};
        for (QAction* action : onASave) QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        QVERIFY(!w.actCopyAltText->isEnabled());
        for (QPushButton* button : {w.btnHistory, w.btnMap, w.btnCompare}) {
            QVERIFY2(!button->isEnabled(), qPrintable(button->text()));
            QVERIFY(button->toolTip().contains(QStringLiteral("Open a saved game first")));
        }
        QVERIFY(w.actShowReport->isChecked());

        win.Run(PathText(game_));
        for (QAction* action : onASave) QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        QVERIFY(!w.actCopyAltText->isEnabled());  // a text has no picture to describe
        for (QPushButton* button : {w.btnHistory, w.btnMap, w.btnCompare}) {
            QVERIFY(button->isEnabled());
            QVERIFY(!button->toolTip().contains(QStringLiteral("first")));
        }
        // The View menu's pages press the buttons; its formats choose in the box.
        w.actShowHistory->trigger();
        QVERIFY(w.btnHistory->isChecked());
        QCOMPARE(w.session().page(), Page::History);
        w.actShowMap->trigger();
        QVERIFY(w.btnMap->isChecked() && !w.btnHistory->isChecked());
        QCOMPARE(w.session().page(), Page::Map);
        QVERIFY(w.actShowMap->isChecked());
        w.actShowReport->trigger();
        QVERIFY(!w.btnMap->isChecked() && !w.btnHistory->isChecked());
        QCOMPARE(w.session().page(), Page::Report);
        QAction* markdown = w.mnuFormat->actions().at(w.cbFormat->findData(int(Format::Markdown)));
        QCOMPARE(markdown->text(), QStringLiteral("Markdown"));
        markdown->trigger();
        QCOMPARE(w.cbFormat->currentData().toInt(), int(Format::Markdown));
        QCOMPARE(w.session().view().format, Format::Markdown);
        win.Choose(Format::Png);
        QVERIFY(w.actCopyAltText->isEnabled());
        w.actCopyAltText->trigger();
        QVERIFY2(Clipboard().startsWith(QStringLiteral("Card of ")), qPrintable(Clipboard()));
        win.Choose(Format::Json);
        QVERIFY(w.mnuFormat->actions().at(w.cbFormat->findData(int(Format::Json)))->isChecked());
        QVERIFY(!markdown->isChecked());
        QVERIFY(!w.actCopyAltText->isEnabled());

        // Help: About tells the version; the manual, not installed beside a test, is said.
        w.actAbout->trigger();
        QCOMPARE(win.dialogs.boxes.back().kind, QStringLiteral("About"));
        QCOMPARE(win.dialogs.boxes.back().text, QStringLiteral("About Rostermark"));
        QVERIFY(win.dialogs.boxes.back().detail.startsWith(QStringLiteral("Rostermark 3.3\n")));
        QTest::keyClick(&w, Qt::Key_F1);
        QVERIFY(w.lblStatus->toolTip().contains(QStringLiteral("The manual is not where the package puts it")));

        // The menu bar sits above the designed window.
        QVERIFY(w.menuBar->geometry().bottom() < w.Button1->y());
        QVERIFY(w.menuBar->isVisible());
        // Quit closes the window.
        w.actQuit->trigger();
        QVERIFY(!w.isVisible());
    }

    // Saved games have their own name in the file dialogs' type column.
    void dialogsNameSavedGames() {
        const fs::path folder = Folder("kinds");
        fs::create_directories(folder);
        WriteFile(folder / "GAME1.SAV", Bytes{0});
        WriteFile(folder / "game2.sav", Bytes{0});
        WriteFile(folder / "roster.csv", Bytes{0});
        const FileKindNames names;
        QCOMPARE(names.type(QFileInfo(PathText(folder / "GAME1.SAV"))), QStringLiteral("Saved game"));
        QCOMPARE(names.type(QFileInfo(PathText(folder / "game2.sav"))), QStringLiteral("Saved game"));
        QVERIFY(names.type(QFileInfo(PathText(folder / "roster.csv"))) != QStringLiteral("Saved game"));
        QVERIFY(names.type(QFileInfo(PathText(folder))) != QStringLiteral("Saved game"));
    }

    // About 600 px wide, the Following mark stays on the comparison's row.
    void followingMarkAtSixHundredPixels() {
        Window win;
        TfMain& w = win.w;
        for (const int width : {560, 600, 640, 700}) {
            w.resize(width, 500);
            if (w.width() != width) continue;  // narrower than the window gets
            const int middle = w.lblFollowing->geometry().center().y();
            QVERIFY2(w.btnCompare->geometry().top() <= middle && middle <= w.btnCompare->geometry().bottom(),
                     qPrintable(QString::number(width)));
        }
    }

    void keys() {
        const fs::path save = FreshGame();
        Window win;
        TfMain& w = win.w;

        QTest::keyClick(&w, Qt::Key_F5);  // nothing shown or remembered: nothing to run, and it says so
        QVERIFY(win.dialogs.offered.isEmpty());
        QCOMPARE(w.Memo1->toPlainText(), QString::fromStdString(FirstPageText({})).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(w.lblStatus->text(), QString::fromUtf8(kNothingToReadStatus));

        // Ctrl+O presses the button.
        win.dialogs.answers.push_back(PathText(save));
        QTest::keySequence(&w, QKeySequence::Open);
        QCOMPARE(win.dialogs.offered.size(), 1);
        const QString report = Expected(save, {});
        QCOMPARE(MemoText(w), report);

        // Ctrl+C in the text area copies the selection as ever.
        w.Memo1->setFocus();
        QTextCursor first = w.Memo1->textCursor();
        first.movePosition(QTextCursor::Start);
        first.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        w.Memo1->setTextCursor(first);
        QTest::keyClick(w.Memo1, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(report.startsWith(Clipboard() + QStringLiteral("\r\n")));

        // Ctrl+Shift+C copies the whole report again, as drawn, even after edits.
        w.Memo1->setPlainText(QStringLiteral("edited"));
        QTest::keyClick(w.Memo1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Clipboard(), report);
        QVERIFY(w.lblStatus->text().contains(QStringLiteral("; copied to the clipboard")));
        win.Choose(Format::Html);
        SetClipboard(QStringLiteral("something else"));
        QTest::keyClick(w.Memo1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->html(), Expected(save, {Format::Html, {}}));
        win.Choose(Format::Classic);

        // F5 reads the file again at once, without the dialog.
        WriteFile(save, SaveWithPrestige(999));
        QTest::keyClick(w.Memo1, Qt::Key_F5);
        QVERIFY(MemoText(w).contains(QStringLiteral("Current prestige is 999")));
        QCOMPARE(Clipboard(), MemoText(w));
        QCOMPARE(win.dialogs.offered.size(), 1);

        // After "No core units" there is no report to copy again.
        win.Run(PathText(noCore_));
        SetClipboard(QStringLiteral("kept"));
        QTest::keyClick(w.Memo1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Clipboard(), QStringLiteral("kept"));
    }

    // Each option box says what it does; one that changes nothing in the
    // format shown is disabled and says why, its tick kept for the others.
    void optionBoxesTellWhatTheyDoAndWhenNot() {
        Window win;
        TfMain& w = win.w;
        QCheckBox* boxes[] = {w.cbName, w.cbNation, w.cbOverstr, w.cbKill, w.cbEz};
        w.cbName->setChecked(true);
        win.Run(PathText(game_));
        for (const test::OptionBoxCase& c : test::kOptionBoxCases) {
            if (w.btnHistory->isChecked() != (c.page == Page::History)) QTest::mouseClick(w.btnHistory, Qt::LeftButton);
            if (w.btnMap->isChecked() != (c.page == Page::Map)) QTest::mouseClick(w.btnMap, Qt::LeftButton);
            win.Choose(c.format);
            const QString what = QString::fromUtf8(FormatTitle(c.format)) + " page " + QString::number(int(c.page));
            for (std::size_t b = 0; b < 5; ++b) {
                QVERIFY2(boxes[b]->isEnabled() == c.enabled[b], qPrintable(what + ": " + boxes[b]->text()));
                QVERIFY2(boxes[b]->toolTip().contains(QString::fromUtf8(test::kOptionBoxTipWords[b])),
                         qPrintable(boxes[b]->toolTip()));
                QVERIFY2(boxes[b]->toolTip().contains(QStringLiteral("\n(")) == !c.enabled[b],
                         qPrintable(boxes[b]->toolTip()));
            }
        }
        QVERIFY(w.cbName->isChecked());
        QCOMPARE(w.cbEz->toolTip(), QStringLiteral("Class headers underlined as [u]Tank[/u], for the Ezboard forum "
                                                  "service\n(not in JSON, whose headers are its own)"));
    }

    // The Following mark is bold and green; its tip is a tip like any other.
    void followingMarkKeepsItsLookToItself() {
        Window win;
        win.Run(PathText(game_));
        QLabel* mark = win.w.lblFollowing;
        QVERIFY(mark->isVisible());
        QVERIFY(mark->font().bold());
        QCOMPARE(mark->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF, QRgb{design::kFollowMarkColor});
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), mark->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(mark, &help);
        QLabel* tip = nullptr;
        QVERIFY(QTest::qWaitFor([&tip] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QStringLiteral("qtooltip_label") && top->isVisible()) tip = qobject_cast<QLabel*>(top);
            return tip != nullptr;
        }));
        QVERIFY(tip->text().contains(QStringLiteral("Redraws when the game saves")));
        QVERIFY(!tip->font().bold());
        QVERIFY(tip->palette().color(tip->foregroundRole()).rgb() != QColor::fromRgb(design::kFollowMarkColor).rgb());
        QToolTip::hideText();
    }

    // "Open in Browser" writes the page shown, as HTML, to a folder of its own
    // under the temporary folder and hands it to the browser; the folder goes
    // with the window.
    void openInBrowser() {
        QString folder;
        {
            Window win;
            TfMain& w = win.w;
            w.actOpenInBrowser->trigger();  // nothing shown yet
            QVERIFY(win.dialogs.browsed.isEmpty());
            win.Run(PathText(game_));
            win.Choose(Format::Markdown);
            w.actOpenInBrowser->trigger();
            QCOMPARE(win.dialogs.browsed.size(), 1);
            const QFileInfo page(win.dialogs.browsed[0]);
            folder = page.absolutePath();
            QCOMPARE(page.fileName(), QStringLiteral("GAME1.html"));
            QCOMPARE(QFileInfo(folder).absolutePath(), QDir(QString::fromLocal8Bit(qgetenv("TMPDIR"))).absolutePath());
            QCOMPARE(QFileInfo(folder).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                   QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
            QFile file(page.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QString html = Expected(game_, {Format::Html, {}});
            html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QCOMPARE(QString::fromUtf8(file.readAll()), html);
            QCOMPARE(MemoText(w), Expected(game_, {Format::Markdown, {}}));  // the text area stays as it was
            QVERIFY(w.lblStatus->text().contains(QStringLiteral("opened in the browser")));

            QTest::mouseClick(w.btnHistory, Qt::LeftButton);
            w.actOpenInBrowser->trigger();
            QCOMPARE(win.dialogs.browsed.size(), 2);
            QCOMPARE(QFileInfo(win.dialogs.browsed[1]).fileName(), QStringLiteral("GAME1-history-2.html"));
            QTest::mouseClick(w.btnHistory, Qt::LeftButton);
        }
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A picture format shows the picture in the text area's place, fitted
    // whole to the view, in the middle, until a click (or Space) shows it at
    // full size; the tip says which. The clipboard holds the image (and an
    // SVG as itself too). A text format brings the text back.
    void showsPictures() {
        Window win;
        TfMain& w = win.w;
        w.resize(600, 500);  // narrower than the 800 px picture
        win.Run(PathText(game_));
        QVERIFY(w.Memo1->isVisible());
        QVERIFY(!w.picView->isVisible());

        for (const Format format : {Format::Png, Format::Svg}) {
            win.Choose(format);
            QVERIFY(w.picView->isVisible());
            QVERIFY(!w.Memo1->isVisible());
            // The frame and the margin around it within the view: no scroll bars.
            const QPixmap fitted = w.picLabel->pixmap();
            QVERIFY(w.picLabel->width() <= w.picView->viewport()->width());
            QVERIFY(w.picLabel->height() <= w.picView->viewport()->height());
            QVERIFY(!w.picView->horizontalScrollBar()->isVisible() && !w.picView->verticalScrollBar()->isVisible());
            QVERIFY(fitted.width() < 800);
            QCOMPARE(w.picView->toolTip(), QString::fromStdString(window_look::kFittedTip));
            // Centred: as much ground on either side.
            const QRect placed = w.picLabel->geometry();
            QVERIFY(std::abs(placed.left() - (w.picView->viewport()->width() - placed.right() - 1)) <= 1);
            QVERIFY(std::abs(placed.top() - (w.picView->viewport()->height() - placed.bottom() - 1)) <= 1);
            const QImage copied = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
            QCOMPARE(copied.width(), 800);
            QVERIFY(copied.height() > fitted.height());
            const bool svg = QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/svg+xml"));
            QCOMPARE(svg, format == Format::Svg);

            // At 100 % in its frame, and back; Space does the same.
            const int frame = 2 * window_look::kPictureFrameWidth;
            QTest::mouseClick(w.picView->viewport(), Qt::LeftButton);
            QCOMPARE(w.picLabel->pixmap().width(), 800 + frame);
            QCOMPARE(w.picView->toolTip(), QString::fromStdString(window_look::kFullSizeTip));
            QTest::mouseClick(w.picView->viewport(), Qt::LeftButton);
            QCOMPARE(w.picLabel->pixmap().size(), fitted.size());
            QTest::keyClick(w.picView, Qt::Key_Space);
            QCOMPARE(w.picLabel->pixmap().width(), 800 + frame);
            QTest::keyClick(w.picView, Qt::Key_Space);
            QCOMPARE(w.picLabel->pixmap().size(), fitted.size());
        }
        // Room for all of it: never drawn larger than it is.
        w.resize(1100, 600);
        w.resize(1100, 3000);
        QCOMPARE(w.picLabel->pixmap().width(), 800 + 2 * window_look::kPictureFrameWidth);

        win.Choose(Format::Aligned);
        QVERIFY(w.Memo1->isVisible());
        QVERIFY(!w.picView->isVisible());
        QVERIFY(w.picLabel->pixmap().isNull());
        QCOMPARE(Clipboard(), MemoText(w));
    }

    // "Save As…" writes the page shown in its format, with its extension, as
    // the command writes it: a CSV with its byte-order mark, which the text
    // area and the clipboard go without.
    void saveAs() {
        Window win;
        TfMain& w = win.w;
        win.Run(PathText(game_));
        win.Choose(Format::Csv);
        QVERIFY(!w.Memo1->toPlainText().startsWith(QChar(0xFEFF)));
        QVERIFY(!Clipboard().startsWith(QChar(0xFEFF)));
        const fs::path out = Folder("saved");
        fs::create_directories(out);
        const QString target = PathText(out / "roster.csv");
        WriteFile(out / "roster.csv", Bytes{'o', 'l', 'd'});  // replaced, as the dialog asked
        win.dialogs.saveAnswers.push_back(target);
        w.actSaveAs->trigger();
        QCOMPARE(win.dialogs.saves.size(), std::size_t{1});
        const FilePick& pick = win.dialogs.saves[0];
        QCOMPARE(pick.title, QStringLiteral("Save the report as"));
        QCOMPARE(QFileInfo(pick.offered).fileName(), QStringLiteral("Poland 1939 - turn 3.csv"));
        QCOMPARE(pick.suffix, QStringLiteral("csv"));
        QCOMPARE(pick.filters, QStringList({"CSV files (*.csv)", "All files (*)"}));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString expected = MemoText(w);
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
        QVERIFY2(w.lblStatus->text().contains(QStringLiteral("saved as ")), qPrintable(w.lblStatus->text()));

        // The next dialog opens where the last report went.
        win.Choose(Format::Markdown);
        win.dialogs.saveAnswers.push_back(PathText(out / "gone" / "roster.md"));  // no such folder
        w.actSaveAs->trigger();
        QCOMPARE(QFileInfo(win.dialogs.saves[1].offered).absoluteFilePath(), PathText(out / "Poland 1939 - turn 3.md"));
        QCOMPARE(win.dialogs.boxes.size(), std::size_t{1});
        QCOMPARE(win.dialogs.boxes[0].text, QStringLiteral("The report could not be saved."));
        QVERIFY(win.dialogs.boxes[0].detail.contains(QStringLiteral("gone")));
        w.actSaveAs->trigger();  // cancelled: nothing written
        QCOMPARE(win.dialogs.boxes.size(), std::size_t{1});

        // A picture is saved as its bytes, not as the note the text area shows.
        win.Choose(Format::Png);
        win.dialogs.saveAnswers.push_back(PathText(out / "roster.png"));
        w.actSaveAs->trigger();
        QCOMPARE(QFileInfo(win.dialogs.saves.back().offered).fileName(), QStringLiteral("Poland 1939 - turn 3.png"));
        QFile picture(PathText(out / "roster.png"));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QVERIFY(picture.readAll().startsWith("\x89PNG\r\n\x1a\n"));
    }

    // A page whose drawing fails shows the error on the page and in the
    // status line, with no box; the report and every other page still draw.
    // While it draws, the page is marked in the settings file on disk.
    void aPageThatCannotBeDrawnIsAnErrorOnThePage() {
        QTemporaryDir store;
        const QString file = store.filePath(QStringLiteral("rostermark-gui.conf"));
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("ArchiveFolder"), store.filePath(QStringLiteral("archive")));
        Window win(kDefaultEncoding, &settings);
        TfMain& w = win.w;
        win.Run(PathText(game_));
        const QString report = MemoText(w);
        const auto onDisk = [&file] {
            QFile stored(file);
            return stored.open(QIODevice::ReadOnly) ? QString::fromUtf8(stored.readAll()) : QString();
        };
        QString markedWhileDrawing;
        w.session().SetDrawingProbe([&](Page page) {
            markedWhileDrawing = onDisk();
            if (page == Page::Map) throw GameError("map", "the stroker ran out of room");
        });
        QTest::mouseClick(w.btnMap, Qt::LeftButton);
        QVERIFY2(markedWhileDrawing.contains(QStringLiteral("Drawing=map\n")), qPrintable(markedWhileDrawing));
        QCOMPARE(MemoText(w), QStringLiteral("Error! Check your e-file!\r\nmap: the stroker ran out of room\r\n"));
        QVERIFY(w.Memo1->isVisible());
        QVERIFY(!w.picView->isVisible());
        QVERIFY2(w.lblStatus->toolTip().contains(QStringLiteral("not drawn: map: the stroker ran out of room")),
                 qPrintable(w.lblStatus->toolTip()));
        QVERIFY(win.dialogs.boxes.empty());
        QVERIFY2(onDisk().contains(QStringLiteral("Drawing=\n")), qPrintable(onDisk()));
        QVERIFY(w.btnMap->isChecked());

        QTest::mouseClick(w.btnMap, Qt::LeftButton);  // the report again
        QCOMPARE(MemoText(w), report);
        QVERIFY(!w.lblStatus->toolTip().contains(QStringLiteral("not drawn")));
        QVERIFY(markedWhileDrawing.contains(QStringLiteral("Drawing=report\n")));
    }

    // A window that died drawing a page (its mark still in the settings)
    // starts on the report and says why, so that no saved game can close the
    // window at every start; the mark is gone then.
    void aWindowThatDiedDrawingStartsOnTheReport() {
        QTemporaryDir store;
        const QString file = store.filePath(QStringLiteral("rostermark-gui.conf"));
        {
            QSettings died(file, QSettings::IniFormat);
            died.setValue(QStringLiteral("LastFile"), PathText(game_));
            died.setValue(QStringLiteral("ArchiveFolder"), store.filePath(QStringLiteral("archive")));
            died.setValue(QStringLiteral("Map"), QStringLiteral("1"));
            died.setValue(QStringLiteral("Drawing"), QStringLiteral("map"));
        }
        QSettings settings(file, QSettings::IniFormat);
        Window win(kDefaultEncoding, &settings);
        TfMain& w = win.w;
        QVERIFY(!w.btnMap->isChecked());
        QVERIFY(!w.btnHistory->isChecked());
        const QString said = QStringLiteral(
            "The window closed while drawing the campaign map of GAME1.SAV last time; it starts on the report");
        QCOMPARE(w.Memo1->toPlainText(), said);
        QVERIFY2(w.lblStatus->toolTip().contains(said), qPrintable(w.lblStatus->toolTip()));
        settings.sync();
        QCOMPARE(settings.value(QStringLiteral("Drawing")).toString(), QString());
        QCOMPARE(settings.value(QStringLiteral("Map")).toString(), QStringLiteral("0"));
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(MemoText(w), Expected(game_, {}));
        QVERIFY(win.dialogs.boxes.empty());
    }

    void cancelKeepsReportAndClipboard() {
        Window win;
        win.Run(PathText(game_));
        const QString report = MemoText(win.w);
        SetClipboard(QStringLiteral("something else"));
        QTest::mouseClick(win.w.Button1, Qt::LeftButton);  // no answer queued: cancel
        QCOMPARE(win.dialogs.offered.size(), 2);
        QCOMPARE(MemoText(win.w), report);
        QCOMPARE(Clipboard(), QStringLiteral("something else"));
        QVERIFY(win.dialogs.boxes.empty());
    }

    void errors_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("detailPart");
        const QString missing = PathText(Folder("game") / "SAVE" / "TYPED.SAV");
        QTest::newRow("typed name that does not exist") << missing << QStringLiteral("TYPED.SAV");
        QTest::newRow("no equipment file") << PathText(broken_) << QStringLiteral("equip97.eqp");
        // Decoded from windows-1252, control characters escaped.
        QTest::newRow("campaign name with control characters")
            << PathText(hostile_) << QStringLiteral("E\\x1b[2J\\x0d\\x0aX\u00c7.CAM");
    }

    void errors() {
        QFETCH(QString, file);
        QFETCH(QString, detailPart);
        Window win;
        win.Run(PathText(game_));
        SetClipboard(QStringLiteral("kept"));
        win.Run(file);
        QCOMPARE(win.w.Memo1->toPlainText(), QString());
        QCOMPARE(win.dialogs.boxes.size(), std::size_t{1});
        QCOMPARE(win.dialogs.boxes[0].kind, QStringLiteral("Error"));
        QCOMPARE(win.dialogs.boxes[0].text, QStringLiteral("Error! Check your e-file!"));
        QVERIFY2(win.dialogs.boxes[0].detail.contains(detailPart),
                 qPrintable(win.dialogs.boxes[0].detail));
        // Two lines, what failed and the file, with no control character in either.
        const QStringList lines = win.dialogs.boxes[0].detail.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].startsWith(QStringLiteral("File: ")), qPrintable(lines[1]));
        for (const QString& line : lines)
            for (const QChar c : line)
                QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, "a control character in the detail");
        QCOMPARE(Clipboard(), QStringLiteral("kept"));
    }

    void noCoreUnits() {
        Window win;
        SetClipboard(QStringLiteral("kept"));
        win.Run(PathText(noCore_));
        QCOMPARE(win.w.Memo1->toPlainText(), QStringLiteral("No core units"));
        QCOMPARE(win.dialogs.boxes.size(), std::size_t{1});
        QCOMPARE(win.dialogs.boxes[0].kind, QStringLiteral("Information"));
        QCOMPARE(win.dialogs.boxes[0].text, QStringLiteral("No core units"));
        QCOMPARE(Clipboard(), QStringLiteral("kept"));

        // In JSON the text area says it in JSON; the box says it in words.
        win.Choose(Format::Json);
        QVERIFY(win.w.Memo1->toPlainText().contains(QStringLiteral("\"noCoreUnits\": true")));
        QCOMPARE(win.dialogs.boxes.size(), std::size_t{2});
        QCOMPARE(win.dialogs.boxes[1].text, QStringLiteral("No core units"));
        QCOMPARE(Clipboard(), QStringLiteral("kept"));
    }

    void drop_data() {
        QTest::addColumn<bool>("onTextArea");
        QTest::newRow("on the window") << false;
        QTest::newRow("on the text area") << true;
    }

    void drop() {
        QFETCH(bool, onTextArea);
        Window win;
        QWidget* target = onTextArea ? win.w.Memo1->viewport() : static_cast<QWidget*>(&win.w);
        const QString file = PathText(game_);

        QMimeData text;
        text.setText(QStringLiteral("just text"));
        QDragEnterEvent textEnter(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton,
                                  Qt::NoModifier);
        QCoreApplication::sendEvent(&win.w, &textEnter);
        QVERIFY(!textEnter.isAccepted());

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());

        const QString report = Decoded(test::RunClassic(file.toStdString(), {}).Text());
        QTRY_COMPARE(MemoText(win.w), report);
        QCOMPARE(Clipboard(), report);
        QVERIFY(win.dialogs.offered.isEmpty());
        ExpectCaretAtStart(win.w);

        QTest::mouseClick(win.w.Button1, Qt::LeftButton);  // the dropped file is offered next
        QCOMPARE(win.dialogs.offered, QStringList({file}));
    }

    void encoding_data() {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("unitName");
        QTest::newRow("windows-1252") << QStringLiteral("windows-1252") << QStringLiteral("M\u00fcller");
        QTest::newRow("windows-1251") << QStringLiteral("windows-1251") << QStringLiteral("M\u044cller");
        QTest::newRow("ISO-8859-5") << QStringLiteral("ISO-8859-5") << QStringLiteral("M\u045cller");
    }

    void encoding() {
        QFETCH(QString, encoding);
        QFETCH(QString, unitName);
        Window win(encoding.toLatin1().constData());
        win.w.cbName->setChecked(true);
        win.Run(PathText(game_));
        QVERIFY2(MemoText(win.w).contains(unitName + QStringLiteral(" ; ")),
                 qPrintable(MemoText(win.w).left(300)));
        QCOMPARE(Clipboard(), MemoText(win.w));
    }

    // The real dialogs, answered by a timer once they are up. The saves show
    // whatever the case of their names, and only they.
    void realOpenDialog_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("title");
        QTest::newRow("typed name that does not exist") << true << QString();
        QTest::newRow("cancel, with a title") << false << QStringLiteral("Compare with an earlier save");
    }

    void realOpenDialog() {
        QFETCH(bool, accept);
        QFETCH(QString, title);
        const fs::path folder = Folder("cases");
        fs::create_directories(folder);
        for (const char* name : {"GAME1.SAV", "game2.sav", "Game3.Sav", "roster.csv", "notes.txt"})
            WriteFile(folder / name, Bytes{1});
        QtDialogs dialogs;
        const QStringList filters = FakeDialogsFiltersOf();
        QStringList seenFilters, seenFiles;
        QString seenFilter, seenFolder, seenName, seenTitle;
        WhenDialogShows([&](QDialog* shown) {
            auto* dialog = qobject_cast<QFileDialog*>(shown);
            if (dialog == nullptr) return;
            seenFilters = dialog->nameFilters();
            seenFilter = dialog->selectedNameFilter();
            seenFolder = dialog->directory().absolutePath();
            seenTitle = dialog->windowTitle();
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            if (list == nullptr) return;
            // The folder is read in the background.
            if (!QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) >= 3; })) return;
            QTest::qWait(100);
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                seenFiles << list->model()->index(row, 0, list->rootIndex()).data().toString();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (edit == nullptr) return;
            seenName = edit->text();
            // The person types into the name box, which has the focus.
            dialog->activateWindow();
            edit->setFocus();
            if (!QTest::qWaitFor([edit] { return edit->hasFocus(); })) return;
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("NEW.SAV"));
            QTest::keyClick(edit, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        const std::optional<QString> chosen =
            dialogs.pickFile(nullptr, {.title = title, .filters = filters, .offered = PathText(folder / "GAME1.SAV"), .suffix = {}});
        QCOMPARE(seenFilters, filters);
        QCOMPARE(seenFilter, QStringLiteral("Saved games (*.sav)"));
        QCOMPARE(seenFolder, PathText(folder));
        QCOMPARE(seenName, QStringLiteral("GAME1.SAV"));
        if (!title.isEmpty()) QCOMPARE(seenTitle, title);
        seenFiles.sort(Qt::CaseInsensitive);
        QCOMPARE(seenFiles, QStringList({"GAME1.SAV", "game2.sav", "Game3.Sav"}));
        if (accept)
            QCOMPARE(chosen.value_or(QStringLiteral("(cancelled)")), PathText(folder / "NEW.SAV"));
        else
            QVERIFY(!chosen);
    }

    void realMessageBox_data() {
        QTest::addColumn<bool>("error");
        QTest::newRow("error") << true;
        QTest::newRow("information") << false;
    }

    void realMessageBox() {
        QFETCH(bool, error);
        QtDialogs dialogs;
        QString title, text, detail;
        int icon = -1;
        QList<QAbstractButton*> buttons;
        bool modal = false;
        WhenDialogShows([&](QDialog* shown) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            if (box == nullptr) return;
            title = box->windowTitle();
            text = box->text();
            detail = box->informativeText();
            icon = box->icon();
            buttons = box->buttons();
            modal = box->isModal();
            box->button(QMessageBox::Ok)->click();
        });
        if (error)
            dialogs.showError(nullptr, QStringLiteral("Error! Check your e-file!"),
                              QStringLiteral("no such file"));
        else
            dialogs.showInformation(nullptr, QStringLiteral("No core units"));
        QCOMPARE(title, error ? QStringLiteral("Error") : QStringLiteral("Information"));
        QCOMPARE(text, error ? QStringLiteral("Error! Check your e-file!")
                             : QStringLiteral("No core units"));
        QCOMPARE(detail, error ? QStringLiteral("no such file") : QString());
        QCOMPARE(icon, int(error ? QMessageBox::Critical : QMessageBox::Information));
        QCOMPARE(buttons.size(), 1);
        QVERIFY(modal);
    }

    // The error box is as wide as a path in its detail needs, so that the
    // path is not broken inside a name (a box wraps at spaces, after '-' and '/').
    void errorBoxFitsAPath_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("dashes") << QStringLiteral(
            "/home/player/games/a-campaign-of-many-words/SAVE/the-save-before-the-big-battle.SAV");
        QTest::newRow("spaces") << QStringLiteral(
            "/home/player/.wine/drive_c/Program Files (x86)/Game/SAVE/Moscow before the winter.SAV");
    }
    void errorBoxFitsAPath() {
        QFETCH(QString, path);
        QtDialogs dialogs;
        int labelWidth = 0, pathWidth = 0;
        WhenDialogShows([&](QDialog* shown) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            if (box == nullptr) return;
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
            if (label == nullptr) return;
            QApplication::processEvents();
            labelWidth = label->contentsRect().width();
            pathWidth = label->fontMetrics().horizontalAdvance(path + QLatin1Char(':'));
            box->button(QMessageBox::Ok)->click();
        });
        dialogs.showError(nullptr, QStringLiteral("Error! Check your e-file!"),
                          path + QStringLiteral(": cannot open: No such file or directory"));
        QVERIFY(pathWidth > 500);  // wider than a box would be
        QVERIFY2(labelWidth >= pathWidth, qPrintable(QStringLiteral("%1 < %2").arg(labelWidth).arg(pathWidth)));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("openFile");
        QTest::addColumn<QString>("error");
        const QString cwd = QDir::currentPath();
        QTest::newRow("nothing") << QStringList{} << "windows-1252" << "" << "";
        QTest::newRow("open and encoding")
            << QStringList{"--encoding", "cp1251", "--open", "/games/SAVE/G.SAV"} << "cp1251"
            << "/games/SAVE/G.SAV" << "";
        QTest::newRow("relative file") << QStringList{"SAVE/G.SAV"} << "windows-1252"
                                       << cwd + "/SAVE/G.SAV" << "";
        QTest::newRow("unknown code page") << QStringList{"--encoding", "no-such-page"}
                                           << "no-such-page" << "" << "unknown code page";
        QTest::newRow("code page that does not keep ASCII")
            << QStringList{"--encoding", "UTF-16"} << "" << "" << "unsuitable code page: UTF-16";
        QTest::newRow("stateful code page")
            << QStringList{"--encoding", "ISO-2022-KR"} << "" << "" << "unsuitable code page: ISO-2022-KR";
        QTest::newRow("empty code page")
            << QStringList{"--encoding", ""} << "" << "" << "unsuitable code page";
        QTest::newRow("two files") << QStringList{"--open", "/a", "/b"} << "windows-1252" << ""
                                   << "more than one file";
        QTest::newRow("unknown option") << QStringList{"--nation"} << "windows-1252" << ""
                                        << "nation";
    }

    // A text shown after another replaces the lines that changed: the text
    // area then holds the new text whole, the caret and the view at its
    // start, with no undoing back to the old one; one the person typed into,
    // or with line ends the text area splits otherwise, is set whole.
    void textShownAgainIsTheWholeText() {
        Window window;
        // The window as its controller sees it (a base the window keeps to itself).
        WindowView& view = (WindowView&)window.w;
        std::string before;
        for (int k = 0; k < 3000; ++k) before += "line " + std::to_string(k) + "\r\n";
        struct Case {
            const char* what;
            std::function<std::string(std::string)> change;
        };
        const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
            text.replace(text.find(from), from.size(), to);
            return text;
        };
        const Case cases[] = {
            {"a line changed", [&](std::string t) { return replaced(t, "line 1500\r\n", "changed\r\n"); }},
            {"lines put in far apart",
             [&](std::string t) { return replaced(replaced(t, "line 10\r\n", "a\r\nb\r\nline 10\r\n"), "line 2990\r\n", "c\r\n"); }},
            {"lines taken out", [&](std::string t) { return replaced(t, "line 7\r\nline 8\r\nline 9\r\n", ""); }},
            {"a line end of another kind", [&](std::string t) { return replaced(t, "line 20\r\n", "x\ry\r\n"); }},
            {"the last line", [&](std::string t) { return t + "end"; }},
            {"the same again", [](std::string t) { return t; }},
        };
        for (const Case& c : cases) {
            view.ShowText(before);
            window.w.Memo1->verticalScrollBar()->setValue(2000);
            const std::string after = c.change(before);
            view.ShowText(after);
            QString expected = QString::fromStdString(after);
            expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            QVERIFY2(window.w.Memo1->toPlainText() == expected, c.what);
            QCOMPARE(window.w.Memo1->textCursor().position(), 0);
            QCOMPARE(window.w.Memo1->verticalScrollBar()->value(), 0);
            QVERIFY2(!window.w.Memo1->document()->isUndoAvailable(), c.what);
        }
        // Typed into: what is shown next is the text, not the typing kept.
        view.ShowText(before);
        window.w.Memo1->setFocus();
        QTest::keyClicks(window.w.Memo1, "typed");
        QVERIFY(window.w.Memo1->toPlainText().startsWith(QStringLiteral("typed")));
        const std::string after = replaced(before, "line 1500\r\n", "changed\r\n");
        view.ShowText(after);
        QString expected = QString::fromStdString(after);
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(window.w.Memo1->toPlainText(), expected);
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, encoding);
        QFETCH(QString, openFile);
        QFETCH(QString, error);
        arguments.prepend(QStringLiteral("rostermark-gui"));
        const GuiCommandLine cl = ParseGuiCommandLine(arguments);
        if (error.isEmpty()) {
            QCOMPARE(cl.error, QString());
            QCOMPARE(QString::fromStdString(cl.encoding), encoding);
            QCOMPARE(cl.openFile, openFile);
        } else {
            QVERIFY2(cl.error.contains(error), qPrintable(cl.error));
        }
    }
};

}  // namespace rostermark

QTEST_MAIN(rostermark::MainWindowTest)
#include "main_window_test.moc"

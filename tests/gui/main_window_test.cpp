// Whole report runs through the window, with dialogs that answer by themselves.

#include <deque>
#include <functional>
#include <filesystem>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/gui/command_line.hpp"
#include "app/gui/dialogs.hpp"
#include "app/gui/main_window.hpp"
#include "app/report_run.hpp"
#include "tests/support/classic_run.hpp"
#include "platform/codepage.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

namespace fs = std::filesystem;
using namespace writer;

struct FakeDialogs final : Dialogs {
    struct Box {
        QString kind, text, detail;
    };
    std::deque<std::optional<QString>> answers;  // nothing: the user cancels
    QStringList offered;                         // the name offered at each pick
    QStringList filters;
    std::vector<Box> boxes;

    std::optional<QString> pickFile(QWidget*, const QStringList& f, const QString& last) override {
        offered << last;
        filters = f;
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showError(QWidget*, const QString& text, const QString& detail) override {
        boxes.push_back({"Error", text, detail});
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
    g.save.currentPrestige = 350;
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

QString Decoded(const std::string& bytes, const char* encoding = kDefaultEncoding) {
    return QString::fromStdString(TextDecoder(encoding)(bytes));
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

    explicit Window(const char* encoding = kDefaultEncoding) : w(dialogs, encoding) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    void Run(const QString& file) {
        dialogs.answers.push_back(file);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
    }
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

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    fs::path game_;     // the saved game of SmallGame()
    fs::path noCore_;   // every unit left out
    fs::path broken_;   // no equipment file
    fs::path hostile_;  // names a campaign file, not there, whose name would drive a terminal

    fs::path Folder(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        game_ = WriteGameFolder(Folder("game"), SmallGame());

        GameSpec none = SmallGame();
        for (auto& u : none.save.units) u.status = 0x04;
        noCore_ = WriteGameFolder(Folder("nocore"), none);

        broken_ = WriteGameFolder(Folder("broken"), SmallGame());
        fs::remove(Folder("broken") / "equip97.eqp");

        GameSpec hostile = SmallGame();
        hostile.save.campaignFile = "E\x1b[2J\r\nX\xC7.CAM";
        hostile_ = WriteGameFolder(Folder("hostile"), hostile);
    }

    void layout() {
        FakeDialogs dialogs;
        TfMain w(dialogs);
        QCOMPARE(w.windowTitle(), QStringLiteral("Rostermark v3.3"));
        QCOMPARE(w.pos(), QPoint(148, 101));
        QCOMPARE(w.size(), QSize(484, 305));  // the client area of the 492 x 332 frame

        struct Part {
            QWidget* widget;
            const char* name;
            QString caption;
            QRect place;
        };
        const Part parts[] = {
            {w.Button1, "Button1", w.Button1->text(), {8, 8, 105, 25}},
            {w.Memo1, "Memo1", {}, {0, 40, 483, 263}},
            {w.cbName, "cbName", w.cbName->text(), {120, 13, 57, 17}},
            {w.cbNation, "cbNation", w.cbNation->text(), {176, 13, 57, 17}},
            {w.cbOverstr, "cbOverstr", w.cbOverstr->text(), {232, 13, 57, 17}},
            {w.cbKill, "cbKill", w.cbKill->text(), {288, 13, 57, 17}},
            {w.cbEz, "cbEz", w.cbEz->text(), {336, 13, 65, 17}},
        };
        const char* captions[] = {"Load Saved Game", "", "Name", "Nation",
                                  "Overstr", "Killed", "Ezboard"};
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            QCOMPARE(parts[i].widget->objectName(), QString::fromLatin1(parts[i].name));
            QCOMPARE(parts[i].caption, QString::fromLatin1(captions[i]));
            QCOMPARE(parts[i].widget->geometry(), parts[i].place);
        }
        for (QCheckBox* box : {w.cbName, w.cbNation, w.cbOverstr, w.cbKill, w.cbEz})
            QVERIFY(!box->isChecked());
        QCOMPARE(w.OD_RMK->objectName(), QStringLiteral("OD_RMK"));
        QCOMPARE(w.OD_RMK->filters(),
                 QStringList({"CSV files (*.csv)", "All files (*)"}));

        QCOMPARE(w.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(w.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!w.Memo1->isReadOnly());

        // Tab order: the button, the text area, then the boxes left to right.
        QCOMPARE(w.Button1->nextInFocusChain(), static_cast<QWidget*>(w.Memo1));

        w.show();  // a hidden window gets its resize events when it is shown
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(700, 500);
        QCOMPARE(w.Memo1->geometry(), QRect(0, 40, 699, 458));
        QCOMPARE(w.Button1->geometry(), QRect(8, 8, 105, 25));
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
        QCOMPARE(win.dialogs.filters, QStringList({"CSV files (*.csv)", "All files (*)"}));
    }

    void optionsAreReadWhenTheRunStarts() {
        Window win;
        win.w.cbKill->setChecked(true);
        win.Run(PathText(game_));
        QVERIFY(MemoText(win.w).contains(QStringLiteral(" killed ; ")));
        win.w.cbKill->setChecked(false);  // the report shown does not follow the box
        QVERIFY(MemoText(win.w).contains(QStringLiteral(" killed ; ")));
        win.Run(PathText(game_));
        QVERIFY(!MemoText(win.w).contains(QStringLiteral(" killed ; ")));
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
        for (const QChar c : win.dialogs.boxes[0].detail)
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

    // The real dialogs, answered by a timer once they are up.
    void realOpenDialog_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("typed name that does not exist") << true;
        QTest::newRow("cancel") << false;
    }

    void realOpenDialog() {
        QFETCH(bool, accept);
        QtDialogs dialogs;
        const QStringList filters{"CSV files (*.csv)", "All files (*)"};
        QStringList seenFilters;
        QString seenFilter, seenFolder, seenName;
        WhenDialogShows([&](QDialog* shown) {
            auto* dialog = qobject_cast<QFileDialog*>(shown);
            if (dialog == nullptr) return;
            seenFilters = dialog->nameFilters();
            seenFilter = dialog->selectedNameFilter();
            seenFolder = dialog->directory().absolutePath();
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
        const std::optional<QString> chosen = dialogs.pickFile(nullptr, filters, PathText(game_));
        QCOMPARE(seenFilters, filters);
        QCOMPARE(seenFilter, filters[0]);
        QCOMPARE(seenFolder, PathText(game_.parent_path()));
        QCOMPARE(seenName, QStringLiteral("GAME1.SAV"));
        if (accept)
            QCOMPARE(chosen.value_or(QStringLiteral("(cancelled)")),
                     PathText(game_.parent_path() / "NEW.SAV"));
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
        QTest::newRow("empty code page")
            << QStringList{"--encoding", ""} << "" << "" << "unsuitable code page";
        QTest::newRow("two files") << QStringList{"--open", "/a", "/b"} << "windows-1252" << ""
                                   << "more than one file";
        QTest::newRow("unknown option") << QStringList{"--nation"} << "windows-1252" << ""
                                        << "nation";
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

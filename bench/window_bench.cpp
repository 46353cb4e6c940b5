// window_bench SAVEFILE: times the Qt window from the moment its open dialog
// returns SAVEFILE to the moment the report is on the screen (the text area
// painted with it), as a person pressing the button sees it; then, with the
// game writing a new version of the save each time, from reading it again to
// the new version kept and the report redrawn. SAVEFILE is the largest game's
// (its save is written anew from the sample-game builder). Runs the window
// offscreen through the dialogs seam with the saves kept in a folder of its
// own; prints the median and the fastest of 12 runs after 2 to warm up, and
// exits 1 when a median is above 50 ms.
// Then the History page, with 800 saves of the largest game's run kept: the
// game writes a new version, and from the file watch's notice that it
// settled to the page handed to the view (the new version kept, the history
// told again), within 50 ms too.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/gui/dialogs.hpp"
#include "app/gui/file_follower.hpp"
#include "app/gui/main_window.hpp"
#include "archive/archive.hpp"
#include "tools/game_writer.hpp"
#include "tools/sample_game.hpp"

namespace {

using namespace rostermark;

// Answers every pick with the saved game, and notes when it returned.
class BenchDialogs final : public Dialogs {
public:
    explicit BenchDialogs(QString file) : file_(std::move(file)) {}

    std::optional<QString> pickFile(QWidget*, const FilePick&) override {
        answered.start();
        return file_;
    }
    std::optional<QString> pickSaveFile(QWidget*, const FilePick&) override { return std::nullopt; }
    std::optional<QString> pickFolder(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    bool openInBrowser(const QString&) override { return false; }
    void showAbout(QWidget*, const QString&, const QString&) override {}
    void showError(QWidget*, const QString& text, const QString& detail) override {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(text), qPrintable(detail));
        failed = true;
    }
    void showInformation(QWidget*, const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        failed = true;
    }

    QElapsedTimer answered;
    bool failed = false;

private:
    QString file_;
};

double Median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_bench SAVEFILE\n");
        return 2;
    }
    // The saves it keeps go here, not to the user's own archive.
    QTemporaryDir data;
    if (!data.isValid()) return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    BenchDialogs dialogs(QString::fromLocal8Bit(argv[1]));
    TfMain window(dialogs);
    window.show();
    QApplication::processEvents();

    std::vector<double> shown;
    for (int run = 0; run < 14; ++run) {
        window.Memo1->clear();
        window.repaint();
        window.Button1Click();
        // The text area painted with the report: what the person sees.
        window.repaint();
        QApplication::processEvents();
        const double ms = static_cast<double>(dialogs.answered.nsecsElapsed()) / 1e6;
        if (dialogs.failed || window.Memo1->toPlainText().isEmpty()) {
            std::fprintf(stderr, "the window showed no report\n");
            return 1;
        }
        if (run >= 2) shown.push_back(ms);
    }

    // The game saves again: another prestige each time, so each version is new.
    std::vector<double> kept;
    writer::SaveSpec save = sample::LargestGame().save;
    for (int run = 0; run < 14; ++run) {
        save.currentPrestige = static_cast<std::uint16_t>(1000 + run);
        writer::WriteFile(std::filesystem::path(argv[1]), writer::SaveGameBytes(save));
        window.Memo1->clear();
        window.repaint();
        QElapsedTimer read;
        read.start();
        window.RunAgain();
        window.repaint();
        QApplication::processEvents();
        const double ms = static_cast<double>(read.nsecsElapsed()) / 1e6;
        const QString expected = QStringLiteral("; %1 saves of LARGEST.CAM kept").arg(run + 2);
        if (dialogs.failed || !window.lblStatus->text().contains(expected)) {
            std::fprintf(stderr, "the window kept no new save: %s\n", qPrintable(window.lblStatus->text()));
            return 1;
        }
        if (run >= 2) kept.push_back(ms);
    }

    // ---- the History page after a new version, 800 saves kept ----
    // A data folder and a window of their own, the run's saves kept there.
    QTemporaryDir runData;
    if (!runData.isValid()) return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(runData.path()));
    const writer::GameSpec run = sample::LargestRun(800);
    const std::filesystem::path runSave =
        writer::WriteGameFolder(std::filesystem::path(QFile::encodeName(runData.path()).toStdString()) / "game", run);
    const Archive archive(DefaultArchiveFolder());
    for (const auto& [name, written] : run.otherSaves) archive.Keep(runSave.parent_path() / name);
    BenchDialogs runDialogs(QString::fromStdString(runSave.string()));
    TfMain runWindow(runDialogs);
    runWindow.show();
    runWindow.Button1Click();
    runWindow.btnHistory->setChecked(true);  // the first history: every save read
    QApplication::processEvents();
    // The saves beside the opened one are kept in the background: measured
    // once that is done, as a player's window is after its first minute.
    QElapsedTimer keeping;
    keeping.start();
    while (!runWindow.lblStatus->text().contains(QStringLiteral("kept from SAVE")) && keeping.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    FileFollower* follower = runWindow.findChild<FileFollower*>();
    if (follower == nullptr || runDialogs.failed) {
        std::fprintf(stderr, "the window showed no history\n");
        return 1;
    }
    std::vector<double> history;
    writer::SaveSpec next = run.save;
    for (int version = 0; version < 14; ++version) {
        next.currentTurn = static_cast<std::uint16_t>(run.save.currentTurn + 1 + version);
        writer::WriteFile(runSave, writer::SaveGameBytes(next));
        std::optional<double> handed;
        QElapsedTimer notice;
        const QMetaObject::Connection drawn =
            QObject::connect(&runWindow, &TfMain::Drawn, [&] { handed = static_cast<double>(notice.nsecsElapsed()) / 1e6; });
        notice.start();
        emit follower->Settled();
        QObject::disconnect(drawn);
        // The run's saves, the version first opened and each new one.
        const int saves = 800 + 2 + version;
        // The history tells the new version (the status line, shortened to
        // its room, may not show the count whole).
        if (!handed || runDialogs.failed || !runWindow.Memo1->toPlainText().contains(QStringLiteral("%1 saves").arg(saves))) {
            std::fprintf(stderr, "the window's history took no new version: %s\n", qPrintable(runWindow.lblStatus->text()));
            return 1;
        }
        if (version >= 2) history.push_back(*handed);
        QApplication::processEvents();
    }

    const double shownMedian = Median(shown), keptMedian = Median(kept), historyMedian = Median(history);
    std::printf("window: report shown %.1f ms after the dialog (median of %zu; fastest %.1f ms), "
                "target at most 50 ms\n",
                shownMedian, shown.size(), *std::min_element(shown.begin(), shown.end()));
    std::printf("window: a new version kept and redrawn in %.1f ms (median of %zu; fastest %.1f ms), "
                "target at most 50 ms\n",
                keptMedian, kept.size(), *std::min_element(kept.begin(), kept.end()));
    std::printf("window: the History page of 800 kept saves after a new version, from the file watch's notice "
                "to the page handed to the view in %.1f ms (median of %zu; fastest %.1f ms), target at most 50 ms\n",
                historyMedian, history.size(), *std::min_element(history.begin(), history.end()));
    return shownMedian <= 50.0 && keptMedian <= 50.0 && historyMedian <= 50.0 ? 0 : 1;
}

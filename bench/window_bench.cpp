// window_bench SAVEFILE: times the Qt window from the moment its open dialog
// returns SAVEFILE to the moment the report is on the screen (the text area
// painted with it), as a person pressing the button sees it. Runs the window
// offscreen through the dialogs seam; prints the median and the fastest of
// 12 runs after 2 to warm up, and exits 1 when the median is above 50 ms.

#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/gui/dialogs.hpp"
#include "app/gui/main_window.hpp"

namespace {

using namespace rostermark;

// Answers every pick with the saved game, and notes when it returned.
class BenchDialogs final : public Dialogs {
public:
    explicit BenchDialogs(QString file) : file_(std::move(file)) {}

    std::optional<QString> pickFile(QWidget*, const QStringList&, const QString&) override {
        answered.start();
        return file_;
    }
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_bench SAVEFILE\n");
        return 2;
    }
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
    std::sort(shown.begin(), shown.end());
    const double median = (shown[shown.size() / 2 - 1] + shown[shown.size() / 2]) / 2;
    std::printf("window: report shown %.1f ms after the dialog (median of %zu; fastest %.1f ms), "
                "target at most 50 ms\n",
                median, shown.size(), shown.front());
    return median <= 50.0 ? 0 : 1;
}

#include "app/gui/main_window.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>

#include "app/display_text.hpp"
#include "app/gui/dialogs.hpp"
#include "app/report_run.hpp"
#include "app/report_text.hpp"
#include "app/version.hpp"

namespace rostermark {

namespace {

// The window as designed: its frame at (148, 101), 492 x 332, whose sizeable
// border and caption bar leave a 484 x 305 client area for the components.
constexpr int kLeft = 148;
constexpr int kTop = 101;
constexpr int kClientWidth = 484;
constexpr int kClientHeight = 305;

// The text area's place; it keeps its distance to all four sides.
constexpr int kMemoLeft = 0;
constexpr int kMemoTop = 40;
constexpr int kMemoRightGap = kClientWidth - (kMemoLeft + 483);
constexpr int kMemoBottomGap = kClientHeight - (kMemoTop + 263);

std::filesystem::path PathOf(const QString& name) {
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

// The designed font, or a family of about its width where it is missing, so
// that the captions fit their boxes.
QFont DesignFont() {
    [[maybe_unused]] static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                    QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                                    QStringLiteral("Helvetica")});
        return true;
    }();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QCheckBox* OptionBox(QWidget* owner, const char* name, const char* caption, int left, int width) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(left, 13, width, 17);
    return box;
}

// The first local file among the dragged URLs, or an empty text.
QString DraggedFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

}  // namespace

OpenDialog::OpenDialog(Dialogs& dialogs, QWidget* owner)
    : QObject(owner),
      dialogs_(dialogs),
      owner_(owner),
      filters_{QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")} {
    setObjectName(QStringLiteral("OD_RMK"));
}

bool OpenDialog::Execute() {
    std::optional<QString> chosen = dialogs_.pickFile(owner_, filters_, fileName_);
    if (!chosen) return false;
    fileName_ = *chosen;
    return true;
}

TfMain::TfMain(Dialogs& dialogs, const std::string& encoding, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), decode_(std::make_unique<TextDecoder>(encoding)) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Rostermark v" ROSTERMARK_VERSION));
    setFont(DesignFont());

    // Created in tab order.
    Button1 = new QPushButton(QStringLiteral("Load Saved Game"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 8, 105, 25);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Memo1->viewport()->installEventFilter(this);

    cbName = OptionBox(this, "cbName", "Name", 120, 57);
    cbNation = OptionBox(this, "cbNation", "Nation", 176, 57);
    cbOverstr = OptionBox(this, "cbOverstr", "Overstr", 232, 57);
    cbKill = OptionBox(this, "cbKill", "Killed", 288, 57);
    cbEz = OptionBox(this, "cbEz", "Ezboard", 336, 65);

    OD_RMK = new OpenDialog(dialogs_, this);

    connect(Button1, &QPushButton::clicked, this, &TfMain::Button1Click);
    setAcceptDrops(true);
    move(kLeft, kTop);
    resize(kClientWidth, kClientHeight);
    PlaceMemo();  // a hidden window gets its resize event only when shown
}

TfMain::~TfMain() = default;

void TfMain::Button1Click() {
    if (!OD_RMK->Execute()) return;
    RunFile(OD_RMK->fileName());
}

void TfMain::RunFile(const QString& fileName) {
    OD_RMK->setFileName(fileName);
    ShowOutcome(ReportRun(PathOf(fileName), ColumnsFor(Format::Classic, CurrentOptions())));
}

Options TfMain::CurrentOptions() const {
    return Options{.Name = cbName->isChecked(),
                   .Nation = cbNation->isChecked(),
                   .Overstr = cbOverstr->isChecked(),
                   .Killed = cbKill->isChecked(),
                   .Ezboard = cbEz->isChecked()};
}

void TfMain::ShowOutcome(const RunOutcome& outcome) {
    switch (outcome.kind) {
    case RunOutcome::Kind::Error:
        Memo1->clear();
        dialogs_.showError(this, QString::fromLatin1(kErrorMessage),
                           QString::fromStdString(DisplayDetail(outcome.detail, decode_.get())));
        return;
    case RunOutcome::Kind::NoCoreUnits:
        Memo1->setPlainText(QString::fromLatin1(kNoCoreUnits));
        dialogs_.showInformation(this, QString::fromLatin1(kNoCoreUnits));
        return;
    case RunOutcome::Kind::Report:
        break;
    }
    const ReportView view{Format::Classic, CurrentOptions()};
    const QString text =
        QString::fromStdString(JoinLines(ShownLines(outcome, view, decode_.get()), "\r\n"));
    Memo1->setPlainText(text);
    QGuiApplication::clipboard()->setText(text);
    QTextCursor caret = Memo1->textCursor();
    caret.movePosition(QTextCursor::Start);
    Memo1->setTextCursor(caret);
    Memo1->horizontalScrollBar()->setValue(0);
    Memo1->verticalScrollBar()->setValue(0);
}

void TfMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceMemo();
}

void TfMain::PlaceMemo() {
    Memo1->setGeometry(kMemoLeft, kMemoTop,
                       std::max(0, width() - kMemoLeft - kMemoRightGap),
                       std::max(0, height() - kMemoTop - kMemoBottomGap));
}

bool TfMain::HandleFileDrag(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DraggedFile(drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = DraggedFile(drop->mimeData());
        if (file.isEmpty()) return false;
        drop->acceptProposedAction();
        // After the drop has finished: the run may show a modal box, which must
        // not hold up the drag source.
        QMetaObject::invokeMethod(this, [this, file] { RunFile(file); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

void TfMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!HandleFileDrag(event)) event->ignore();
}

void TfMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!HandleFileDrag(event)) event->ignore();
}

void TfMain::dropEvent(QDropEvent* event) {
    if (!HandleFileDrag(event)) event->ignore();
}

// A file dropped on the text area runs the report too; dragged text still
// goes into the text.
bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1->viewport() && HandleFileDrag(event)) return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace rostermark

#include "app/gui/main_window.hpp"

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTextCursor>
#include <QUrl>

#include "app/display_text.hpp"
#include "app/gui/dialogs.hpp"
#include "app/gui/file_follower.hpp"
#include "app/gui/stored_settings.hpp"
#include "app/report_run.hpp"
#include "app/version.hpp"
#include "app/window_design.hpp"
#include "archive/archive.hpp"

namespace rostermark {

namespace {

namespace design = window_design;

constexpr QRect PlaceOf(design::Rect r) { return {r.left, r.top, r.width, r.height}; }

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

// The classic report is read in the designed font, as it always was; the
// other formats line up columns or are markup and data, read in a fixed pitch.
QFont ReportFont(Format format) {
    if (format == Format::Classic) return DesignFont();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    return font;
}

template <typename Widget>
Widget* Placed(Widget* widget, const char* name, design::Rect place) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(PlaceOf(place));
    return widget;
}

QCheckBox* OptionBox(QWidget* owner, const design::OptionBox& box) {
    return Placed(new QCheckBox(QString::fromLatin1(box.caption), owner), box.name, box.place);
}

QString FileNameOf(const QString& file) { return QFileInfo(file).fileName(); }

// A label and its tip at most kMaxLabelCharacters long.
QString LabelText(const QString& text) {
    return QString::fromStdString(ElidedText(text.toStdString(), kMaxLabelCharacters));
}

// The first local file among the dragged URLs, or an empty text.
QString DraggedFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

// The text as it is, and an HTML page also as HTML, so that a rich-text
// editor pastes its tables.
void PutOnClipboard(const Shown& shown) {
    const QString text = QString::fromStdString(shown.text);
    if (!shown.isHtml) {
        QGuiApplication::clipboard()->setText(text);
        return;
    }
    auto* mime = new QMimeData;  // the clipboard takes it
    mime->setHtml(text);
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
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
    std::optional<QString> chosen = Pick(fileName_);
    if (!chosen) return false;
    fileName_ = *chosen;
    return true;
}

std::optional<QString> OpenDialog::Pick(const QString& offered) {
    return dialogs_.pickFile(owner_, filters_, offered);
}

TfMain::TfMain(Dialogs& dialogs, const std::string& encoding, QSettings* settings, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      settings_(settings),
      session_(std::make_unique<ReportSession>(encoding)),
      follower_(new FileFollower(this)) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Rostermark v" ROSTERMARK_VERSION));
    setFont(DesignFont());

    // Created in tab order: the designed components, then the ones beyond.
    Button1 = Placed(new QPushButton(QStringLiteral("Load Saved Game"), this), "Button1",
                     design::kButton1);

    Memo1 = Placed(new QPlainTextEdit(this), "Memo1", design::kMemo1);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Memo1->viewport()->installEventFilter(this);

    QCheckBox** boxes[] = {&cbName, &cbNation, &cbOverstr, &cbKill, &cbEz};
    for (std::size_t i = 0; i < design::kOptionBoxes.size(); ++i)
        *boxes[i] = OptionBox(this, design::kOptionBoxes[i]);

    cbFormat = Placed(new QComboBox(this), design::kFormatChoiceName, design::kFormatChoice);
    for (const FormatInfo& format : kFormats)
        cbFormat->addItem(QString::fromUtf8(format.title), static_cast<int>(format.format));
    btnHistory = Placed(new QPushButton(QString::fromUtf8(design::kHistoryCaption), this),
                        design::kHistoryButtonName, design::kHistoryButton);
    btnHistory->setCheckable(true);
    btnHistory->setToolTip(QStringLiteral("Show the history of the campaign from the saves kept"));
    btnCompare = Placed(new QPushButton(QString::fromUtf8(design::kCompareCaption), this),
                        design::kCompareButtonName, design::kCompareButton);
    btnDropEarlier = Placed(new QPushButton(QString::fromUtf8(design::kDropEarlierCaption), this),
                            design::kDropEarlierName, design::kDropEarlier);
    btnDropEarlier->setToolTip(QStringLiteral("Stop comparing with the earlier save"));
    lblEarlier = Placed(new QLabel(this), design::kEarlierLabelName, design::kEarlierLabel);
    lblFollowing = Placed(new QLabel(QString::fromUtf8(design::kFollowMarkCaption), this),
                          design::kFollowMarkName, design::kFollowMark);
    lblFollowing->setStyleSheet(QStringLiteral("color: #1a7f37; font-weight: bold"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QString::fromLatin1(design::kStatusLineName));
    lblStatus->setTextFormat(Qt::PlainText);

    OD_RMK = new OpenDialog(dialogs_, this);

    actOpen = new QAction(QStringLiteral("Load Saved Game"), this);
    actOpen->setShortcut(QKeySequence::Open);
    actRunAgain = new QAction(QStringLiteral("Read Again"), this);
    QList<QKeySequence> again = QKeySequence::keyBindings(QKeySequence::Refresh);
    if (!again.contains(QKeySequence(Qt::Key_F5))) again.prepend(QKeySequence(Qt::Key_F5));
    actRunAgain->setShortcuts(again);
    actCopyReport = new QAction(QStringLiteral("Copy Report"), this);
    actCopyReport->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    actCompare = new QAction(QString::fromUtf8(design::kCompareCaption), this);
    actKeepSaves = new QAction(QString::fromUtf8(design::kKeepSavesCaption), this);
    actKeepSaves->setCheckable(true);
    actKeepSaves->setChecked(true);
    for (QAction* action : {actOpen, actRunAgain, actCompare, actCopyReport, actKeepSaves}) addAction(action);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    Restore();

    // Connected after Restore(), which sets the boxes without storing them again.
    connect(Button1, &QPushButton::clicked, this, &TfMain::Button1Click);
    for (QCheckBox* box : {cbName, cbNation, cbOverstr, cbKill, cbEz})
        connect(box, &QCheckBox::toggled, this, &TfMain::ViewChanged);
    connect(cbFormat, &QComboBox::currentIndexChanged, this, &TfMain::ViewChanged);
    connect(btnHistory, &QPushButton::toggled, this, &TfMain::PageChanged);
    connect(actKeepSaves, &QAction::toggled, this, &TfMain::KeepingChanged);
    connect(btnCompare, &QPushButton::clicked, this, &TfMain::CompareClick);
    connect(btnDropEarlier, &QPushButton::clicked, this, &TfMain::DropEarlierClick);
    connect(actOpen, &QAction::triggered, Button1, &QPushButton::click);
    connect(actRunAgain, &QAction::triggered, this, &TfMain::RunAgain);
    connect(actCopyReport, &QAction::triggered, this, &TfMain::CopyReport);
    connect(actCompare, &QAction::triggered, this, &TfMain::CompareClick);
    connect(follower_, &FileFollower::Settled, this, &TfMain::FileSettled);

    setAcceptDrops(true);
    move(design::kFrame.left, design::kFrame.top);
    resize(design::kOpenClientWidth, design::kClientHeight);
    PlaceMemo();  // a hidden window gets its resize event only when shown
}

TfMain::~TfMain() = default;

void TfMain::Restore() {
    WindowSettings remembered;
    if (settings_ != nullptr) remembered = ReadWindowSettings(*settings_);
    cbName->setChecked(remembered.options.Name);
    cbNation->setChecked(remembered.options.Nation);
    cbOverstr->setChecked(remembered.options.Overstr);
    cbKill->setChecked(remembered.options.Killed);
    cbEz->setChecked(remembered.options.Ezboard);
    cbFormat->setCurrentIndex(cbFormat->findData(static_cast<int>(remembered.format)));
    Memo1->setFont(ReportFont(remembered.format));
    OD_RMK->setFileName(QString::fromStdString(remembered.lastFile));
    actKeepSaves->setChecked(remembered.keepSaves);
    archiveFolder_ = QString::fromStdString(remembered.archiveFolder);
    btnHistory->setChecked(remembered.showHistory);
    session_->SetArchive(archiveFolder_.isEmpty() ? DefaultArchiveFolder() : PathOf(archiveFolder_),
                         remembered.keepSaves);
    session_->SetPage(remembered.showHistory ? Page::History : Page::Report);
    // An earlier save that is gone since would fail every report until dropped.
    const QString earlier = QString::fromStdString(remembered.earlierFile);
    if (!earlier.isEmpty() && QFileInfo(earlier).isFile()) {
        session_->SetEarlier(PathOf(earlier));  // nothing is loaded yet: kept for the first report
        earlierFile_ = earlier;
    }
    session_->SetView(CurrentView());
    ShowEarlier();
    ShowFollowing();
}

void TfMain::Store() {
    if (settings_ == nullptr) return;
    WindowSettings now;
    now.lastFile = OD_RMK->fileName().toStdString();
    now.earlierFile = earlierFile_.toStdString();
    now.options = CurrentView().options;
    now.format = CurrentView().format;
    now.keepSaves = actKeepSaves->isChecked();
    now.archiveFolder = archiveFolder_.toStdString();
    now.showHistory = btnHistory->isChecked();
    WriteWindowSettings(*settings_, now);
}

ReportView TfMain::CurrentView() const {
    return ReportView{.format = static_cast<Format>(cbFormat->currentData().toInt()),
                      .options = Options{.Name = cbName->isChecked(),
                                         .Nation = cbNation->isChecked(),
                                         .Overstr = cbOverstr->isChecked(),
                                         .Killed = cbKill->isChecked(),
                                         .Ezboard = cbEz->isChecked()}};
}

void TfMain::Button1Click() {
    if (!OD_RMK->Execute()) return;
    RunFile(OD_RMK->fileName());
}

void TfMain::RunFile(const QString& fileName) {
    OD_RMK->setFileName(fileName);
    Store();
    // Another file chosen: the one followed until now is not any more.
    follower_->Stop();
    ShowFollowing();
    shownFile_ = QFileInfo(fileName).absoluteFilePath();
    Show(session_->Open(PathOf(fileName)), Asker::Person);
}

void TfMain::RunAgain() {
    if (!session_->file()) {
        if (!OD_RMK->fileName().isEmpty()) RunFile(OD_RMK->fileName());
        return;
    }
    Show(session_->Reload(), Asker::Person);
}

void TfMain::ViewChanged() {
    const ReportView view = CurrentView();
    Memo1->setFont(ReportFont(view.format));
    Store();
    Show(session_->SetView(view), Asker::Person);
}

void TfMain::CompareClick() {
    const std::optional<QString> chosen =
        OD_RMK->Pick(earlierFile_.isEmpty() ? OD_RMK->fileName() : earlierFile_);
    if (!chosen) return;
    const Shown shown = session_->SetEarlier(PathOf(*chosen));
    // A save that cannot be read is not kept.
    earlierFile_ = session_->earlier() ? *chosen : QString();
    ShowEarlier();
    Store();
    Show(shown, Asker::Person);
}

void TfMain::DropEarlierClick() {
    const Shown shown = session_->DropEarlier();
    earlierFile_.clear();
    ShowEarlier();
    Store();
    Show(shown, Asker::Person);
}

void TfMain::PageChanged() {
    Store();
    Show(session_->SetPage(btnHistory->isChecked() ? Page::History : Page::Report), Asker::Person);
    ShowStatus();
}

void TfMain::KeepingChanged() {
    session_->SetArchive(session_->archive(), actKeepSaves->isChecked());
    Store();
    ShowStatus();
}

void TfMain::ShowStatus() {
    QString text = QString::fromStdString(session_->keepStatus());
    const auto& leftOut = session_->historyLeftOut();
    if (session_->page() == Page::History && !leftOut.empty()) {
        // Each named once: the first here, all of them in the tip.
        if (!text.isEmpty()) text += QStringLiteral("; ");
        text += QStringLiteral("history without %1 kept file%2 (%3)")
                    .arg(leftOut.size())
                    .arg(leftOut.size() == 1 ? "" : "s")
                    .arg(QString::fromStdString(leftOut.front()));
        QStringList all;
        for (const std::string& one : leftOut) all << QString::fromStdString(one);
        lblStatus->setToolTip(LabelText(all.join(QLatin1Char('\n'))));
    } else {
        lblStatus->setToolTip({});
    }
    lblStatus->setText(QFontMetrics(lblStatus->font()).elidedText(LabelText(text), Qt::ElideMiddle,
                                                                  std::max(0, lblStatus->width())));
}

void TfMain::CopyReport() {
    if (lastReport_) PutOnClipboard(*lastReport_);
}

void TfMain::ShowNotice(const QString& text) { Memo1->setPlainText(text); }

QString TfMain::followedFile() const { return follower_->file(); }

void TfMain::FileSettled() { Show(session_->Reload(), Asker::Follower); }

void TfMain::Show(const Shown& shown, Asker asker) {
    if (shown.kind == Shown::Kind::Unchanged) return;
    ShowStatus();
    // A saved game that was read whole is followed from now on.
    if (shown.fromFiles && shown.kind != Shown::Kind::Error &&
        follower_->file() != shownFile_) {
        follower_->Follow(shownFile_);
        ShowFollowing();
    }
    lastReport_.reset();
    const QString detail = QString::fromStdString(shown.detail);  // made safe to show already
    const QString text = QString::fromStdString(shown.text);
    switch (shown.kind) {
    case Shown::Kind::Unchanged:
        return;
    case Shown::Kind::Error:
        if (asker == Asker::Follower) {
            // No box pops up over the game while the player is in it; the
            // next save that reads well replaces this.
            Memo1->setPlainText(QString::fromLatin1(kErrorMessage) + QLatin1Char('\n') + detail);
            emit Drawn();
            return;
        }
        Memo1->clear();
        emit Drawn();
        // A box lays its text out at once: a long detail keeps its start and end.
        dialogs_.showError(this, QString::fromLatin1(kErrorMessage),
                           QString::fromStdString(ElidedText(shown.detail, kMaxBoxCharacters)));
        return;
    case Shown::Kind::NoCoreUnits:
        Memo1->setPlainText(text);  // the format's answer: JSON says it in JSON
        emit Drawn();
        if (asker == Asker::Person) dialogs_.showInformation(this, QString::fromLatin1(kNoCoreUnits));
        return;
    case Shown::Kind::Report:
        break;
    }
    Memo1->setPlainText(text);
    PutOnClipboard(shown);
    lastReport_ = shown;
    QTextCursor caret = Memo1->textCursor();
    caret.movePosition(QTextCursor::Start);
    Memo1->setTextCursor(caret);
    Memo1->horizontalScrollBar()->setValue(0);
    Memo1->verticalScrollBar()->setValue(0);
    emit Drawn();
}

void TfMain::ShowEarlier() {
    btnDropEarlier->setEnabled(!earlierFile_.isEmpty());
    lblEarlier->setToolTip(LabelText(earlierFile_));
    if (earlierFile_.isEmpty()) {
        lblEarlier->clear();
        return;
    }
    const QString text = LabelText(QStringLiteral("since ") + FileNameOf(earlierFile_));
    lblEarlier->setText(
        QFontMetrics(lblEarlier->font()).elidedText(text, Qt::ElideMiddle, lblEarlier->width()));
}

void TfMain::ShowFollowing() {
    const QString file = follower_->file();
    lblFollowing->setVisible(!file.isEmpty());
    lblFollowing->setToolTip(
        file.isEmpty() ? QString()
                       : LabelText(QStringLiteral("Redraws when the game saves %1 again").arg(file)));
}

void TfMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceMemo();
}

void TfMain::PlaceMemo() {
    const QRect designed = PlaceOf(design::kMemo1);
    const int memoHeight =
        std::max(0, height() - designed.top() - design::kMemo1BottomGap - design::kStatusLineHeight);
    Memo1->setGeometry(designed.left(), designed.top(),
                       std::max(0, width() - designed.left() - design::kMemo1RightGap), memoHeight);
    lblStatus->setGeometry(design::kStatusLineIndent, designed.top() + memoHeight + design::kMemo1BottomGap,
                           std::max(0, width() - 2 * design::kStatusLineIndent), design::kStatusLineHeight);
    ShowStatus();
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

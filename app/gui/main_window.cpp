#include "app/gui/main_window.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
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
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/new_file.hpp"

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

// Placed later by the layout.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* OptionBox(QWidget* owner, const design::OptionBox& box) {
    return Named(new QCheckBox(QString::fromLatin1(box.caption), owner), box.name);
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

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
    if (!shown.picture.empty()) {
        // An image, which any program takes; an SVG also as itself.
        auto* mime = new QMimeData;  // the clipboard takes it
        mime->setImageData(QImage::fromData(shown.picture.data(), static_cast<int>(shown.picture.size()), "PNG"));
        if (shown.mediaType == FormatOf(Format::Svg).mediaType)
            mime->setData(QStringLiteral("image/svg+xml"),
                          QByteArray(reinterpret_cast<const char*>(shown.bytes.data()),
                                     static_cast<qsizetype>(shown.bytes.size())));
        QGuiApplication::clipboard()->setMimeData(mime);
        return;
    }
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
      // The dialog's filters match any letter case.
      filters_{QStringLiteral("Saved games (*.sav)"), QStringLiteral("CSV files (*.csv)"),
               QStringLiteral("All files (*)")} {
    setObjectName(QStringLiteral("OD_RMK"));
}

bool OpenDialog::Execute() {
    std::optional<QString> chosen = Pick({}, fileName_);
    if (!chosen) return false;
    fileName_ = *chosen;
    return true;
}

std::optional<QString> OpenDialog::Pick(const QString& title, const QString& offered) {
    return dialogs_.pickFile(owner_, {.title = title, .filters = filters_, .offered = offered, .suffix = {}});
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
    Button1 = Named(new QPushButton(QStringLiteral("Load Saved Game"), this), "Button1");

    Memo1 = Named(new QPlainTextEdit(this), "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Memo1->viewport()->installEventFilter(this);

    picView = Named(new QScrollArea(this), "picView");
    picLabel = Named(new QLabel, "picLabel");
    picLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picView->setWidget(picLabel);
    picView->setBackgroundRole(QPalette::Base);
    // Always there, so that fitting the width does not change the width.
    picView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    picView->setToolTip(QStringLiteral("Click for the full size; click again to fit the window"));
    picView->viewport()->installEventFilter(this);
    picView->hide();

    QCheckBox** boxes[] = {&cbName, &cbNation, &cbOverstr, &cbKill, &cbEz};
    for (std::size_t i = 0; i < design::kOptionBoxes.size(); ++i)
        *boxes[i] = OptionBox(this, design::kOptionBoxes[i]);

    cbFormat = Named(new QComboBox(this), design::kFormatChoiceName);
    for (const FormatInfo& format : kFormats)
        cbFormat->addItem(QString::fromUtf8(format.title), static_cast<int>(format.format));
    btnHistory = Named(new QPushButton(QString::fromUtf8(design::kHistoryCaption), this), design::kHistoryButtonName);
    btnHistory->setCheckable(true);
    btnHistory->setToolTip(QStringLiteral("Show the history of the campaign from the saves kept"));
    btnMap = Named(new QPushButton(QString::fromUtf8(design::kMapCaption), this), design::kMapButtonName);
    btnMap->setCheckable(true);
    btnMap->setToolTip(QStringLiteral("Show the map of the campaign, with the path played from the saves kept"));
    btnCompare = Named(new QPushButton(QString::fromUtf8(design::kCompareCaption), this), design::kCompareButtonName);
    btnCompare->setToolTip(QString::fromUtf8(design::kCompareTitle));
    btnDropEarlier =
        Named(new QPushButton(QString::fromUtf8(design::kDropEarlierCaption), this), design::kDropEarlierName);
    btnDropEarlier->setToolTip(QStringLiteral("Stop comparing with the earlier save"));
    lblEarlier = Named(new QLabel(this), design::kEarlierLabelName);
    lblFollowing = Named(new QLabel(QString::fromUtf8(design::kFollowMarkCaption), this), design::kFollowMarkName);
    // Its own font and colour, not a style sheet, which its tip would take on.
    QFont bold = lblFollowing->font();
    bold.setBold(true);
    lblFollowing->setFont(bold);
    QPalette green = lblFollowing->palette();
    green.setColor(QPalette::WindowText, QColor::fromRgb(design::kFollowMarkColor));
    lblFollowing->setPalette(green);
    lblStatus = Named(new QLabel(this), design::kStatusLineName);
    lblStatus->setTextFormat(Qt::PlainText);

    OD_RMK = new OpenDialog(dialogs_, this);

    actOpen = new QAction(QStringLiteral("Load Saved Game"), this);
    const auto keys = [](const char* text) { return QKeySequence(QString::fromUtf8(text), QKeySequence::PortableText); };
    actOpen->setShortcut(keys(design::kOpenKeys));
    actRunAgain = new QAction(QStringLiteral("Read Again"), this);
    QList<QKeySequence> again = QKeySequence::keyBindings(QKeySequence::Refresh);
    if (!again.contains(keys(design::kRunAgainKeys))) again.prepend(keys(design::kRunAgainKeys));
    actRunAgain->setShortcuts(again);
    actCopyReport = new QAction(QStringLiteral("Copy Report"), this);
    actCopyReport->setShortcut(keys(design::kCopyReportKeys));
    actCompare = new QAction(QString::fromUtf8(design::kCompareCaption), this);
    actSaveAs = new QAction(QString::fromUtf8(design::kSaveAsCaption), this);
    actSaveAs->setShortcut(keys(design::kSaveAsKeys));
    actOpenInBrowser = new QAction(QString::fromUtf8(design::kOpenInBrowserCaption), this);
    actOpenInBrowser->setShortcut(keys(design::kOpenInBrowserKeys));
    actKeepSaves = new QAction(QString::fromUtf8(design::kKeepSavesCaption), this);
    actKeepSaves->setCheckable(true);
    actKeepSaves->setChecked(true);
    for (QAction* action :
         {actOpen, actRunAgain, actCompare, actCopyReport, actSaveAs, actOpenInBrowser, actKeepSaves})
        addAction(action);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    Restore();
    // Marked in the settings, on disk, before each page draws: a window that
    // dies drawing one starts on the report next time (see Restore).
    session_->SetDrawingMark([this](std::optional<Page> page) {
        if (settings_ == nullptr) return;
        settings_->setValue(QString::fromLatin1(kDrawingEntry), page ? FromUtf8(DrawingMarkOf(*page)) : QString());
        settings_->sync();
    });

    // Connected after Restore(), which sets the boxes without storing them again.
    connect(Button1, &QPushButton::clicked, this, &TfMain::Button1Click);
    for (QCheckBox* box : {cbName, cbNation, cbOverstr, cbKill, cbEz})
        connect(box, &QCheckBox::toggled, this, &TfMain::ViewChanged);
    connect(cbFormat, &QComboBox::currentIndexChanged, this, &TfMain::ViewChanged);
    // One page at a time: pressing History or Map lets the other up.
    for (QPushButton* pressed : {btnHistory, btnMap})
        connect(pressed, &QPushButton::toggled, this, [this, pressed](bool down) {
            QPushButton* other = pressed == btnHistory ? btnMap : btnHistory;
            if (down && other->isChecked()) {
                const QSignalBlocker quiet(other);
                other->setChecked(false);
            }
            PageChanged();
        });
    connect(actKeepSaves, &QAction::toggled, this, &TfMain::KeepingChanged);
    connect(btnCompare, &QPushButton::clicked, this, &TfMain::CompareClick);
    connect(btnDropEarlier, &QPushButton::clicked, this, &TfMain::DropEarlierClick);
    connect(actOpen, &QAction::triggered, Button1, &QPushButton::click);
    connect(actRunAgain, &QAction::triggered, this, &TfMain::RunAgain);
    connect(actCopyReport, &QAction::triggered, this, &TfMain::CopyReport);
    connect(actCompare, &QAction::triggered, this, &TfMain::CompareClick);
    connect(actSaveAs, &QAction::triggered, this, &TfMain::SaveAs);
    connect(actOpenInBrowser, &QAction::triggered, this, &TfMain::OpenInBrowser);
    connect(follower_, &FileFollower::Settled, this, &TfMain::FileSettled);

    setAcceptDrops(true);
    measures_ = Measure();
    const design::Size least = design::MinimumClient(measures_);
    setMinimumSize(least.width, least.height);
    // The room the screen leaves below the designed place, less a frame.
    design::Size room{1 << 20, 1 << 20};
    if (const QScreen* shown = screen()) {
        const QRect free = shown->availableGeometry();
        const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
        room = {free.right() - design::kFrame.left - 8, free.bottom() - design::kFrame.top - frame};
    }
    const design::Size open = design::OpenClient(measures_, room);
    move(design::kFrame.left, design::kFrame.top);
    resize(open.width, open.height);
    PlaceAll();  // a hidden window gets its resize event only when shown
    ShowOptions();
}

TfMain::~TfMain() = default;

void TfMain::Restore() {
    WindowSettings remembered;
    if (settings_ != nullptr) remembered = ReadWindowSettings(*settings_);
    const std::string died = StartAfterDrawing(remembered);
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
    {
        const QSignalBlocker quietHistory(btnHistory), quietMap(btnMap);
        btnMap->setChecked(remembered.showMap);
        btnHistory->setChecked(remembered.showHistory && !remembered.showMap);
    }
    session_->SetArchive(archiveFolder_.isEmpty() ? DefaultArchiveFolder() : PathOf(archiveFolder_),
                         remembered.keepSaves);
    session_->SetPage(CurrentPage());
    // An earlier save that is gone since would fail every report until dropped.
    const QString earlier = QString::fromStdString(remembered.earlierFile);
    if (!earlier.isEmpty() && QFileInfo(earlier).isFile()) {
        session_->SetEarlier(PathOf(earlier));  // nothing is loaded yet: kept for the first report
        earlierFile_ = earlier;
    }
    session_->SetView(CurrentView());
    ShowEarlier();
    ShowFollowing();
    if (!died.empty()) {
        Store();  // the mark cleared, the report's page chosen
        status_.Said(died);
        ShowStatus();
        ShowNotice(FromUtf8(died));
    }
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
    now.showMap = btnMap->isChecked();
    WriteWindowSettings(*settings_, now);
}

Page TfMain::CurrentPage() const {
    if (btnMap->isChecked()) return Page::Map;
    return btnHistory->isChecked() ? Page::History : Page::Report;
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
        else {
            status_.Said(kNothingToReadStatus);
            ShowStatus();
        }
        return;
    }
    Show(session_->Reload(), Asker::Person);
}

void TfMain::ViewChanged() {
    const ReportView view = CurrentView();
    Memo1->setFont(ReportFont(view.format));
    ShowOptions();
    Store();
    Show(session_->SetView(view), Asker::Person);
}

void TfMain::CompareClick() {
    // In the shown save's folder (or, before one is read, the last one
    // chosen), offering the newest other save there.
    const QString shown = session_->file() ? shownFile_ : OD_RMK->fileName();
    QString offered;
    if (!shown.isEmpty()) {
        const std::filesystem::path folder = PathOf(QFileInfo(shown).absolutePath());
        const std::optional<std::filesystem::path> newest = NewestOtherSave(folder, PathOf(shown));
        offered = QString::fromStdString(PathText(newest ? *newest : folder));
    }
    const std::optional<QString> chosen = OD_RMK->Pick(QString::fromUtf8(design::kCompareTitle), offered);
    if (!chosen) return;
    if (!shown.isEmpty() && SameFile(PathOf(*chosen), PathOf(shown))) {
        dialogs_.showInformation(this, FromUtf8(SameSaveRefusal(PathOf(shown))));
        return;
    }
    const Shown compared = session_->SetEarlier(PathOf(*chosen));
    // A save that cannot be read or compared is not kept.
    earlierFile_ = session_->earlier() ? *chosen : QString();
    ShowEarlier();
    Store();
    Show(compared, Asker::Person);
    // Something visibly happens: the changes come into view.
    if (compared.kind == Shown::Kind::Report && compared.changesLine) ScrollToLine(*compared.changesLine);
}

void TfMain::ScrollToLine(std::size_t line) {
    const QTextBlock block = Memo1->document()->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid()) return;
    QTextCursor caret(block);
    Memo1->setTextCursor(caret);
    // A plain text area scrolls by lines: the changes' heading at the top, as
    // far as the text goes below it.
    Memo1->verticalScrollBar()->setValue(block.firstLineNumber());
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
    ShowOptions();
    Show(session_->SetPage(CurrentPage()), Asker::Person);
    ShowStatus();
}

void TfMain::ShowOptions() {
    const Format format = CurrentView().format;
    const Page page = CurrentPage();
    const Options applies = OptionsOnPage(format, page);
    const bool used[] = {applies.Name, applies.Nation, applies.Overstr, applies.Killed, applies.Ezboard};
    QCheckBox* boxes[] = {cbName, cbNation, cbOverstr, cbKill, cbEz};
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        // A box that changes nothing keeps its tick for the formats it changes.
        boxes[i]->setEnabled(used[i]);
        boxes[i]->setToolTip(FromUtf8(OptionTip(i, format, page)));
    }
}

void TfMain::KeepingChanged() {
    session_->SetArchive(session_->archive(), actKeepSaves->isChecked());
    Store();
    ShowStatus();
}

void TfMain::ShowStatus() {
    // The whole in its tip; a long one keeps its start and end in the line.
    const QString text = FromUtf8(status_.Text(*session_));
    lblStatus->setToolTip(FromUtf8(ElidedText(status_.Tip(*session_), kMaxBoxCharacters)));
    lblStatus->setText(QFontMetrics(lblStatus->font()).elidedText(LabelText(text), Qt::ElideMiddle,
                                                                  std::max(0, lblStatus->width())));
}

void TfMain::CopyReport() {
    if (!lastReport_) return;
    PutOnClipboard(*lastReport_);
    status_.Said(kCopiedStatus);
    ShowStatus();
}

void TfMain::SaveAs() {
    if (!session_->file()) return;
    const Format shownFormat = CurrentView().format;
    const Format format = PageFormat(shownFormat, session_->page());
    const Shown file = session_->AsFile(format, kFileLineEnd);
    if (const std::string nothing = NothingToSave(file, format); !nothing.empty()) {
        status_.Said(nothing);
        ShowStatus();
        return;
    }
    const FormatInfo& info = FormatOf(format);
    const std::filesystem::path folder = SaveAsFolder(PathOf(saveFolder_), PathOf(shownFile_));
    const QString name = FromUtf8(PathText(SaveAsName(*session_->file(), shownFormat, session_->page())));
    const QString suffix = QString::fromUtf8(info.extension.data(), static_cast<qsizetype>(info.extension.size()));
    const FilePick pick{.title = QString::fromUtf8(design::kSaveAsTitle),
                        .filters = {QStringLiteral("%1 files (*.%2)").arg(QString::fromUtf8(info.title.data(),
                                                                                             static_cast<qsizetype>(info.title.size())),
                                                                         suffix),
                                    QStringLiteral("All files (*)")},
                        .offered = folder.empty() ? name : QDir(FromUtf8(PathText(folder))).filePath(name),
                        .suffix = suffix};
    const std::optional<QString> chosen = dialogs_.pickSaveFile(this, pick);
    if (!chosen) return;
    try {
        // A picture is its bytes; text is written as the command writes it.
        if (info.kind != OutputKind::Text) {
            ReplaceFile(PathOf(*chosen), file.bytes);
        } else {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.text.data());
            ReplaceFile(PathOf(*chosen), {bytes, file.text.size()});
        }
    } catch (const std::exception& e) {
        dialogs_.showError(this, QStringLiteral("The report could not be saved."),
                           FromUtf8(ElidedText(DisplayDetail(e.what(), nullptr), kMaxBoxCharacters)));
        return;
    }
    saveFolder_ = QFileInfo(*chosen).absolutePath();
    status_.Said("saved as " + DisplayDetail(PathText(PathOf(*chosen)), nullptr));
    ShowStatus();
}

void TfMain::OpenInBrowser() {
    if (!session_->file()) return;
    const Shown page = session_->AsFile(Format::Html, "\n");
    if (page.kind != Shown::Kind::Report) {
        status_.Said(page.kind == Shown::Kind::Error ? "Not opened in the browser: " + page.detail
                                                     : std::string("Not opened in the browser: ") + kNoCoreUnits);
        ShowStatus();
        return;
    }
    const std::filesystem::path stem = PageStem(*session_->file(), session_->page());
    try {
        const std::filesystem::path written = pages_.Write(stem, page.text);
        const QString file = QString::fromStdString(PathText(written));
        status_.Said(dialogs_.openInBrowser(file) ? std::string("opened in the browser") : BrowserFailure(written));
    } catch (const std::exception& e) {
        status_.Said("Not opened in the browser: " + DisplayDetail(e.what(), nullptr));
    }
    ShowStatus();
}

void TfMain::ShowNotice(const QString& text) { Memo1->setPlainText(text); }

QString TfMain::followedFile() const { return follower_->file(); }

void TfMain::FileSettled() { Show(session_->Reload(), Asker::Follower); }

void TfMain::Show(const Shown& shown, Asker asker) {
    if (shown.kind == Shown::Kind::Unchanged) return;
    status_.Stepped(shown, shown.kind == Shown::Kind::Report);
    ShowStatus();
    // A saved game that was read whole is followed from now on.
    if (shown.fromFiles && shown.kind != Shown::Kind::Error &&
        follower_->file() != shownFile_) {
        follower_->Follow(shownFile_);
        ShowFollowing();
    }
    lastReport_.reset();
    // The picture view stands in for the text area while a picture is shown.
    const bool picture = shown.kind == Shown::Kind::Report && !shown.picture.empty();
    picView->setVisible(picture);  // first: a hidden view has not its size yet
    Memo1->setVisible(!picture);
    if (picture) {
        picture_.loadFromData(shown.picture.data(), static_cast<uint>(shown.picture.size()), "PNG");
        FitPicture();
    } else {
        picture_ = QPixmap();
        picLabel->clear();
        pictureFullSize_ = false;
    }
    // The earlier save the saved game opened does not continue: the status
    // line says why, and it is not remembered either.
    if (!shown.earlierDropped.empty()) {
        earlierFile_.clear();
        ShowEarlier();
        Store();
    }
    const QString text = QString::fromStdString(shown.text);
    switch (shown.kind) {
    case Shown::Kind::Unchanged:
        return;
    case Shown::Kind::Error:
        if (asker == Asker::Follower || shown.drawing) {
            // No box pops up over the game while the player is in it, nor for
            // a page that did not draw (the status line says it too); the next
            // step that draws replaces this.
            Memo1->setPlainText(FromUtf8(ErrorPageText(shown.detail)));  // made safe to show already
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
    PlaceAll();
}

design::Measures TfMain::Measure() const {
    design::Measures m;  // 96 dots per inch: Qt scales its pixels to the screen itself
    const auto text = [](const QWidget* w, const QString& caption) {
        return w->fontMetrics().horizontalAdvance(caption);
    };
    const int buttonPadding =
        2 * (style()->pixelMetric(QStyle::PM_ButtonMargin) + style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const auto button = [&](const QPushButton* b) {
        return design::Size{text(b, b->text()) + buttonPadding, b->sizeHint().height()};
    };
    m.needed[design::kButton1Control] = button(Button1);
    const QCheckBox* boxes[] = {cbName, cbNation, cbOverstr, cbKill, cbEz};
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        m.needed[design::kNameBox + i] = {boxes[i]->sizeHint().width(), boxes[i]->sizeHint().height()};
    m.needed[design::kFormatControl] = {cbFormat->sizeHint().width(), cbFormat->sizeHint().height()};
    m.needed[design::kHistoryControl] = button(btnHistory);
    m.needed[design::kMapControl] = button(btnMap);
    m.needed[design::kCompareControl] = button(btnCompare);
    m.needed[design::kDropEarlierControl] = button(btnDropEarlier);
    m.needed[design::kEarlierLabelControl] = {0, lblEarlier->fontMetrics().height()};
    m.needed[design::kFollowMarkControl] = {text(lblFollowing, lblFollowing->text()) + 2,
                                            lblFollowing->fontMetrics().height()};
    m.statusHeight = lblStatus->fontMetrics().height() + 4;
    m.reportLineHeight = std::max(QFontMetrics(ReportFont(Format::Classic)).lineSpacing(),
                                  QFontMetrics(ReportFont(Format::Aligned)).lineSpacing());
    const int margin = static_cast<int>(std::ceil(Memo1->document()->documentMargin()));
    m.memoFrameHeight = 2 * Memo1->frameWidth() + 2 * margin + Memo1->horizontalScrollBar()->sizeHint().height();
    return m;
}

void TfMain::PlaceAll() {
    const design::Layout layout = design::LayOut(measures_, {width(), height()});
    QWidget* controls[] = {Button1,  cbName,     cbNation, cbOverstr,  cbKill,         cbEz,       cbFormat,
                           btnHistory, btnMap, btnCompare, btnDropEarlier, lblEarlier, lblFollowing};
    static_assert(std::size(controls) == design::kControlCount);
    for (std::size_t c = 0; c < design::kControlCount; ++c) controls[c]->setGeometry(PlaceOf(layout.controls[c]));
    Memo1->setGeometry(PlaceOf(layout.memo));
    picView->setGeometry(PlaceOf(layout.memo));
    FitPicture();
    lblStatus->setGeometry(PlaceOf(layout.status));
    ShowEarlier();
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

void TfMain::FitPicture() {
    if (picture_.isNull()) return;
    const int room = picView->viewport()->width();
    // Never drawn larger than it is; smaller only to fit the width.
    const QPixmap shown = pictureFullSize_ || picture_.width() <= room
                              ? picture_
                              : picture_.scaledToWidth(std::max(room, 1), Qt::SmoothTransformation);
    picLabel->setPixmap(shown);
    picLabel->resize(shown.size());
}

// A file dropped on the text area or the picture runs the report too;
// dragged text still goes into the text. A click on the picture switches
// between its full size and the window's width.
bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Memo1->viewport() || watched == picView->viewport()) && HandleFileDrag(event)) return true;
    // Fitted again whenever the view's room changes (also when first shown).
    if (watched == picView->viewport() && event->type() == QEvent::Resize) FitPicture();
    if (watched == picView->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        pictureFullSize_ = !pictureFullSize_;
        FitPicture();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace rostermark

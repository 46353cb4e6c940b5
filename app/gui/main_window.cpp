/*
 * Builds the main window and is the WindowView its WindowController works through. User actions
 * (buttons, menu, keys, drops, a settled file) go to the controller; it answers through the Show,
 * Set and Ask methods here, and the widgets are read back with ChosenPage() and ChosenView(). The
 * widgets themselves hold the user's choices, so SetChoices() blocks their signals, or the
 * controller would be told of its own change. Texts cut to a label's width are kept whole in
 * members, and PlaceAll() cuts them afresh at each resize.
 */
#include "app/gui/main_window.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMetaObject>
#include <QMenuBar>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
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
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

#include "app/gui/dialogs.hpp"
#include "app/gui/file_follower.hpp"
#include "app/gui/stored_settings.hpp"
#include "app/version.hpp"
#include "app/window/text_edits.hpp"
#include "app/window/window_design.hpp"
#include "app/window/window_look.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "app/window/window_settings.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

namespace design = window_design;
namespace look = window_look;

constexpr QRect PlaceOf(design::Rect r) { return {r.left, r.top, r.width, r.height}; }

// The way back is FromPath(). Both use the system's own form of a name (wide text on Windows, the
// bytes of encodeName() elsewhere), so a path must not be built from toStdString(), which would
// take UTF-8 whatever the file system's encoding is.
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
    // The substitutions belong to the whole program, not to one font, so a static initialiser adds
    // them once, on the first call. Qt tries the families in the order listed. The variable itself
    // is never read, hence maybe_unused.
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
    // The widget is handed back in its own type, so that it can be created, named and stored in a
    // member in one expression.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* OptionBox(QWidget* owner, const design::OptionBox& box) {
    return Named(new QCheckBox(QString::fromStdString(Tr(box.caption)), owner), box.name);
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

QString FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

// The first local file among the dragged URLs, or an empty text.
QString DraggedFile(const QMimeData* mime) {
    // The empty text is the "not a file" answer that HandleFileDrag() tests for; dragged text and
    // web links end up there too. Of several files only the first counts.
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

// The text as it is, and an HTML page also as HTML, so that a rich-text
// editor pastes its tables.
void ToClipboard(const Shown& shown) {
    // The picture is asked for first, since a drawing has one whatever its text is. `picture`
    // holds PNG bytes, which are decoded to an image here; only for the SVG format are the
    // report's own bytes added under their media type, so that a program that knows SVG can take
    // the drawing unscaled.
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
    // The same markup goes in twice: a rich-text editor takes the HTML and lays it out, a plain
    // one takes the text and shows the page's source.
    mime->setHtml(text);
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

}  // namespace

// Owned by the window through QObject, so nothing deletes it by hand. The filters are translated
// once, here, and the first of them is the one selected when a dialog opens.
OpenDialog::OpenDialog(Dialogs& dialogs, QWidget* owner)
    : QObject(owner),
      dialogs_(dialogs),
      owner_(owner),
      // The dialog's filters match any letter case.
      filters_{QString::fromStdString(Tr("Saved games (*.sav)")), QString::fromStdString(Tr("CSV files (*.csv)")),
               QString::fromStdString(Tr("All files (*)"))} {
    setObjectName(QStringLiteral("OD_RMK"));
}

// The name is remembered only when a file was chosen: after a cancelled dialog fileName() is still
// what it was before, and the next dialog offers that again.
bool OpenDialog::Execute(const QString& title) {
    std::optional<QString> chosen = Pick(title, fileName_);
    if (!chosen) return false;
    fileName_ = *chosen;
    return true;
}

// Leaves fileName_ alone, unlike Execute(). AskFile() uses this for the earlier save, so that
// choosing one does not replace the saved game offered next time.
std::optional<QString> OpenDialog::Pick(const QString& title, const QString& offered) {
    return dialogs_.pickFile(owner_, {.title = title, .filters = filters_, .offered = offered, .suffix = {}});
}

// The order in here matters: first all widgets and actions, then Start(), which may call any of
// the view's methods and so needs them to exist, then the signals, and last the sizes, which are
// measured from the finished captions and fonts. `settings` may be null; nothing is then read or
// stored.
TfMain::TfMain(Dialogs& dialogs, const std::string& encoding, QSettings* settings, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      settings_(settings),
      follower_(new FileFollower(this)),
      controller_(new WindowController(static_cast<WindowView&>(*this), encoding)) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("Rostermark v" ROSTERMARK_VERSION));
    setFont(DesignFont());

    // Created in tab order: the designed components, then the ones beyond.
    Button1 = Named(new QPushButton(FromUtf8(Tr("Load Saved Game")), this), "Button1");

    Memo1 = Named(new QPlainTextEdit(this), "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the text area for the next control instead of typing a tab into it, so the whole
    // window can be reached by keyboard.
    Memo1->setTabChangesFocus(true);
    // Drags arrive at the viewport, not at the text edit around it, so the filter has to sit
    // there.
    Memo1->viewport()->installEventFilter(this);
    Memo1->setAccessibleName(FromUtf8(Tr(look::kReportName)));
    Memo1->setAccessibleDescription(FromUtf8(Tr(look::kReportDescription)));

    // The picture in the middle of a neutral ground, in a frame; scroll bars
    // only at full size, where it is larger than the view.
    picView = Named(new QScrollArea(this), "picView");
    // Created without a parent, as setWidget() takes it over. The scroll area is not told to
    // resize its widget, so FitPicture() gives the label its size each time.
    picLabel = Named(new QLabel, "picLabel");
    picLabel->setAlignment(Qt::AlignCenter);
    picView->setWidget(picLabel);
    picView->setAlignment(Qt::AlignCenter);
    QPalette ground = picView->palette();
    ground.setColor(QPalette::Window, QColor::fromRgb(look::kPictureGround));
    picView->setPalette(ground);
    picView->setBackgroundRole(QPalette::Window);
    // A scroll area with a picture needs the focus to receive Space and Enter, by Tab as well as
    // by a click.
    picView->setFocusPolicy(Qt::StrongFocus);
    picView->setToolTip(FromUtf8(Tr(look::kFittedTip)));
    picView->setAccessibleName(FromUtf8(Tr(look::kPictureName)));
    // Two filters, as the events come to two objects: keys to the view itself, but clicks, drags
    // and changes of the room to its viewport. eventFilter() tells them apart by `watched`.
    picView->installEventFilter(this);
    picView->viewport()->installEventFilter(this);
    picView->hide();

    // The boxes take their names and captions from design::kOptionBoxes by position, so this order
    // must match it. The same order is repeated in SetChoices(), SetOptionStates(), Measure() and
    // PlaceAll(); a box moved in one has to move in all.
    QCheckBox** boxes[] = {&cbName, &cbNation, &cbOverstr, &cbKill, &cbEz};
    for (std::size_t i = 0; i < design::kOptionBoxes.size(); ++i)
        *boxes[i] = OptionBox(this, design::kOptionBoxes[i]);

    cbFormat = Named(new QComboBox(this), design::kFormatChoiceName);
    cbFormat->setAccessibleName(FromUtf8(Tr(look::kFormatName)));
    cbFormat->setAccessibleDescription(FromUtf8(Tr(look::kFormatDescription)));
    // Each entry carries its Format number as data. The format is looked up by that number with
    // findData(), never by the entry's position, so the list may be reordered freely.
    for (const FormatInfo& format : kFormats)
        cbFormat->addItem(FromUtf8(Tr(format.title)), static_cast<int>(format.format));
    btnHistory = Named(new QPushButton(FromUtf8(Tr(design::kHistoryCaption)), this), design::kHistoryButtonName);
    btnHistory->setCheckable(true);
    btnMap = Named(new QPushButton(FromUtf8(Tr(design::kMapCaption)), this), design::kMapButtonName);
    btnMap->setCheckable(true);
    btnCompare = Named(new QPushButton(FromUtf8(Tr(design::kCompareCaption)), this), design::kCompareButtonName);
    btnDropEarlier =
        Named(new QPushButton(QString::fromUtf8(design::kDropEarlierCaption), this), design::kDropEarlierName);
    btnDropEarlier->setToolTip(FromUtf8(Tr("Stop comparing with the earlier save")));
    lblEarlier = Named(new QLabel(this), design::kEarlierLabelName);
    lblFollowing = Named(new QLabel(FromUtf8(Tr(design::kFollowMarkCaption)), this), design::kFollowMarkName);
    // Its own font and colour, not a style sheet, which its tip would take on.
    QFont bold = lblFollowing->font();
    bold.setBold(true);
    lblFollowing->setFont(bold);
    QPalette green = lblFollowing->palette();
    green.setColor(QPalette::WindowText, QColor::fromRgb(design::kFollowMarkColor));
    lblFollowing->setPalette(green);
    lblStatus = Named(new QLabel(this), design::kStatusLineName);
    // Without this a label guesses whether its text is rich text, and a text with something like
    // "<b>" in it would be shown as markup.
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setAccessibleName(FromUtf8(Tr(look::kStatusName)));
    lblStatus->setAccessibleDescription(FromUtf8(Tr(look::kStatusDescription)));

    OD_RMK = new OpenDialog(dialogs_, this);

    actOpen = new QAction(FromUtf8(Tr("Load Saved Game")), this);
    // Portable text means the key names are always read in English, "Ctrl" for instance, and do
    // not depend on the language the window speaks.
    const auto keys = [](const char* text) { return QKeySequence(QString::fromUtf8(text), QKeySequence::PortableText); };
    actOpen->setShortcut(keys(design::kOpenKeys));
    actRunAgain = new QAction(FromUtf8(Tr("Read Again")), this);
    // Starts from the platform's own keys for refreshing. The designed key is added only if it is
    // not among them, so that it is not bound twice, and in front, as the first shortcut is the
    // one a menu shows.
    QList<QKeySequence> again = QKeySequence::keyBindings(QKeySequence::Refresh);
    if (!again.contains(keys(design::kRunAgainKeys))) again.prepend(keys(design::kRunAgainKeys));
    actRunAgain->setShortcuts(again);
    actCopyReport = new QAction(FromUtf8(Tr("Copy Report")), this);
    actCopyReport->setShortcut(keys(design::kCopyReportKeys));
    actCompare = new QAction(FromUtf8(Tr(design::kCompareCaption)), this);
    actSaveAs = new QAction(FromUtf8(Tr(design::kSaveAsCaption)), this);
    actSaveAs->setShortcut(keys(design::kSaveAsKeys));
    actOpenInBrowser = new QAction(FromUtf8(Tr(design::kOpenInBrowserCaption)), this);
    actOpenInBrowser->setShortcut(keys(design::kOpenInBrowserKeys));
    actKeepFolder = new QAction(FromUtf8(Tr(kKeepFolderCaption)), this);
    actCopyAltText = new QAction(FromUtf8(Tr(look::kCopyAltTextCaption)), this);
    actKeepSaves = new QAction(FromUtf8(Tr(design::kKeepSavesCaption)), this);
    actKeepSaves->setCheckable(true);
    actKeepSaves->setChecked(true);
    // The language the window speaks from its next start: the system's, or one chosen.
    actLanguage = new QAction(FromUtf8(Tr("Language")), this);
    auto* languages = new QMenu(this);
    languages->setObjectName(QStringLiteral("mnuLanguage"));
    auto* chosen = new QActionGroup(languages);
    // An empty code stands for the system's language. It is also what a window without settings
    // gets, so that the first entry below is ticked then.
    const QString stored = settings_ != nullptr
                               ? QString::fromStdString(LanguageSetting(
                                     settings_->value(QString::fromLatin1(kLanguageEntry)).toString().toStdString()))
                               : QString();
    // One entry for each language, in a group that keeps a single one ticked. `code` and `name`
    // are captured by value because the lambda outlives this loop. It listens to triggered(),
    // which setChecked() does not send, so ticking the stored language here stores nothing.
    const auto offer = [&](const QString& code, const QString& name) {
        QAction* language = languages->addAction(name);
        language->setCheckable(true);
        language->setChecked(code == stored);
        language->setData(code);
        chosen->addAction(language);
        connect(language, &QAction::triggered, this, [this, code, name] { ChooseLanguage(code, name); });
    };
    offer(QString(), FromUtf8(Tr("The system's")));
    for (const OfferedLanguage& language : WindowLanguages())
        offer(QString::fromStdString(language.code), QString::fromStdString(language.name));
    actLanguage->setMenu(languages);
    // Added to the window itself, the actions' shortcuts work without a menu open, and with the
    // policy set below the same list, in this order, is the context menu.
    for (QAction* action :
         {actOpen, actRunAgain, actCompare, actCopyReport, actSaveAs, actCopyAltText, actOpenInBrowser, actKeepFolder,
          actKeepSaves,
          actLanguage})
        addAction(action);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // The menu bar: every command of the context menu and the keys, and the
    // pages, the format and the help beyond them.
    menuBar = Named(new QMenuBar(this), "menuBar");
    actQuit = new QAction(FromUtf8(Tr(design::kQuitCaption)), this);
    actQuit->setShortcut(keys(design::kQuitKeys));
    // The role lets macOS move the entry to the application menu, where its users look for it;
    // elsewhere it stays in the File menu.
    actQuit->setMenuRole(QAction::QuitRole);
    mnuFile = Named(menuBar->addMenu(FromUtf8(Tr(design::kFileMenu))), "mnuFile");
    mnuFile->addActions({actOpen, actRunAgain, actCompare});
    mnuFile->addSeparator();
    mnuFile->addActions({actSaveAs, actOpenInBrowser, actKeepFolder, actKeepSaves});
    mnuFile->addSeparator();
    mnuFile->addAction(actQuit);
    mnuEdit = Named(menuBar->addMenu(FromUtf8(Tr(design::kEditMenu))), "mnuEdit");
    mnuEdit->addActions({actCopyReport, actCopyAltText});
    mnuView = Named(menuBar->addMenu(FromUtf8(Tr(design::kViewMenu))), "mnuView");
    auto* pages = new QActionGroup(mnuView);
    // The pages share one exclusive group, so ticking one unticks the others. The ticks only
    // mirror the buttons: which page is shown is decided by ChosenPage() from the buttons.
    const auto page = [&](const char* caption) {
        QAction* action = mnuView->addAction(FromUtf8(Tr(caption)));
        action->setCheckable(true);
        pages->addAction(action);
        return action;
    };
    actShowReport = page(design::kReportPageCaption);
    actShowHistory = page(design::kHistoryCaption);
    actShowMap = page(design::kMapCaption);
    mnuView->addSeparator();
    mnuFormat = Named(mnuView->addMenu(FromUtf8(Tr(design::kFormatMenu))), "mnuFormat");
    auto* formats = new QActionGroup(mnuFormat);
    for (const FormatInfo& format : kFormats) {
        QAction* action = mnuFormat->addAction(FromUtf8(Tr(format.title)));
        action->setCheckable(true);
        action->setData(static_cast<int>(format.format));
        formats->addAction(action);
        // The menu has no path of its own to the controller. It moves the combo box, whose change
        // of index is passed on below; choosing the format already shown therefore changes nothing
        // and tells nobody.
        connect(action, &QAction::triggered, this, [this, action] {
            cbFormat->setCurrentIndex(cbFormat->findData(action->data()));  // tells the controller
        });
    }
    mnuView->addAction(actLanguage);
    mnuHelp = Named(menuBar->addMenu(FromUtf8(Tr(design::kHelpMenu))), "mnuHelp");
    actManual = mnuHelp->addAction(FromUtf8(Tr(design::kManualCaption)));
    actManual->setShortcut(keys(design::kManualKeys));
    actAbout = mnuHelp->addAction(FromUtf8(Tr(design::kAboutCaption)));
    actAbout->setMenuRole(QAction::AboutRole);
    // The buttons and the combo box can change while the menus are closed, so the ticks are
    // brought up to date each time before one opens.
    for (QMenu* menu : {mnuFile, mnuEdit, mnuView, mnuHelp})
        connect(menu, &QMenu::aboutToShow, this, &TfMain::CheckMenus);

    controller_->Start();
    ShowFollowing();

    // Connected after Start(), which sets the boxes without storing them again.
    connect(Button1, &QPushButton::clicked, this, &TfMain::Button1Click);
    // The signal's new value is not passed on: the controller is only told that something changed,
    // and ChosenView() gives the state of all the boxes at once.
    for (QCheckBox* box : {cbName, cbNation, cbOverstr, cbKill, cbEz})
        connect(box, &QCheckBox::toggled, this, [this] { controller_->ViewChanged(); });
    connect(cbFormat, &QComboBox::currentIndexChanged, this, [this] { controller_->ViewChanged(); });
    // One page at a time: pressing History or Map lets the other up.
    for (QPushButton* pressed : {btnHistory, btnMap})
        connect(pressed, &QPushButton::toggled, this, [this, pressed](bool down) {
            QPushButton* other = pressed == btnHistory ? btnMap : btnHistory;
            // The other button is let up with its signals blocked, or a single press would report
            // two page changes. With History down, a press on Map raises History silently, and the
            // one PageChanged() that follows already finds Map alone pressed.
            if (down && other->isChecked()) {
                const QSignalBlocker quiet(other);
                other->setChecked(false);
            }
            controller_->PageChanged();
        });
    connect(actKeepSaves, &QAction::toggled, this, [this](bool keep) { controller_->KeepingChanged(keep); });
    connect(btnCompare, &QPushButton::clicked, this, &TfMain::CompareClick);
    connect(btnDropEarlier, &QPushButton::clicked, this, &TfMain::DropEarlierClick);
    // Goes through the button, so menu, key and mouse all take the same way, and none of them
    // opens anything while the button is disabled.
    connect(actOpen, &QAction::triggered, Button1, &QPushButton::click);
    connect(actRunAgain, &QAction::triggered, this, &TfMain::RunAgain);
    connect(actCopyReport, &QAction::triggered, this, &TfMain::CopyReport);
    connect(actCompare, &QAction::triggered, this, &TfMain::CompareClick);
    connect(actSaveAs, &QAction::triggered, this, &TfMain::SaveAs);
    connect(actOpenInBrowser, &QAction::triggered, this, [this] { OpenInBrowser(); });
    connect(actKeepFolder, &QAction::triggered, this, [this] { controller_->KeepFolderChosen(); });
    connect(actQuit, &QAction::triggered, this, &QWidget::close);
    connect(actManual, &QAction::triggered, this, [this] { controller_->ShowManual(); });
    connect(actAbout, &QAction::triggered, this, [this] { controller_->ShowAbout(); });
    // A page chosen in the menu presses its button in, or lets the one pressed up.
    connect(actShowReport, &QAction::triggered, this, [this] {
        // Letting the pressed button up sends its toggled() signal, which reaches PageChanged().
        // On the report page neither is pressed, so choosing it again does nothing.
        for (QPushButton* pressed : {btnHistory, btnMap})
            if (pressed->isChecked()) pressed->setChecked(false);
    });
    connect(actShowHistory, &QAction::triggered, btnHistory, [this] { btnHistory->setChecked(true); });
    connect(actShowMap, &QAction::triggered, btnMap, [this] { btnMap->setChecked(true); });
    connect(actCopyAltText, &QAction::triggered, this, [this] { controller_->CopyAltText(); });
    connect(follower_, &FileFollower::Settled, this, [this] { controller_->FileSettled(); });

    setAcceptDrops(true);
    // Taken once and kept for every later PlaceAll(), so captions and fonts that count in the
    // layout must be set by now.
    measures_ = Measure();
    const int menu = menuBar->sizeHint().height();
    // The design knows nothing of the menu bar: its sizes are for the client area below. The bar's
    // height is therefore added to what the design returns and taken off what is passed to it,
    // here and in PlaceAll().
    const design::Size least = design::MinimumClient(measures_);
    setMinimumSize(least.width, least.height + menu);
    // The room the screen leaves below the designed place, less a frame.
    design::Size room{1 << 20, 1 << 20};
    // With no screen known the room stays at 1048576 by 1048576, which limits nothing. Otherwise
    // it is what is left right of and below the designed corner: with the last free column at
    // 1919, the width is 1919 less the corner's left and 8 for the border.
    if (const QScreen* shown = screen()) {
        const QRect free = shown->availableGeometry();
        const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
        room = {free.right() - design::kFrame.left - 8, free.bottom() - design::kFrame.top - frame};
    }
    room.height -= menu;
    const design::Size open = design::OpenClient(measures_, room);
    move(design::kFrame.left, design::kFrame.top);
    resize(open.width, open.height + menu);
    PlaceAll();  // a hidden window gets its resize event only when shown
}

// The keepings in the background stop before the window goes.
TfMain::~TfMain() { controller_->StopKeeping(); }

// The window object outlives its closing, so the work in the background is stopped now and not
// only in the destructor. A closed window thus calls StopKeeping() twice, which it has to allow.
void TfMain::closeEvent(QCloseEvent* event) {
    controller_->StopKeeping();
    QWidget::closeEvent(event);
}

// Queued even when called from the window's own thread: the task has not yet run when this
// returns, so a caller must not count on its effects.
void TfMain::Post(std::function<void()> task) {
    // Queued to the window's thread; dropped with the window.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

// Report has no button of its own: it is the page when neither History nor Map is pressed.
Page TfMain::ChosenPage() const {
    if (btnMap->isChecked()) return Page::Map;
    return btnHistory->isChecked() ? Page::History : Page::Report;
}

ReportView TfMain::ChosenView() const {
    return ReportView{.format = static_cast<Format>(cbFormat->currentData().toInt()),
                      .options = Options{.Name = cbName->isChecked(),
                                         .Nation = cbNation->isChecked(),
                                         .Overstr = cbOverstr->isChecked(),
                                         .Killed = cbKill->isChecked(),
                                         .Ezboard = cbEz->isChecked()}};
}

// Puts stored or chosen values into the widgets without telling the controller, each behind a
// QSignalBlocker that lasts for its own block. The order of `ticked` has to follow that of
// `boxes`, since they are paired by position alone.
void TfMain::SetChoices(const ReportView& view, Page page, bool keepSaves) {
    QCheckBox* boxes[] = {cbName, cbNation, cbOverstr, cbKill, cbEz};
    const bool ticked[] = {view.options.Name, view.options.Nation, view.options.Overstr, view.options.Killed,
                           view.options.Ezboard};
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        const QSignalBlocker quiet(boxes[i]);
        boxes[i]->setChecked(ticked[i]);
    }
    {
        const QSignalBlocker quiet(cbFormat);
        cbFormat->setCurrentIndex(cbFormat->findData(static_cast<int>(view.format)));
    }
    {
        const QSignalBlocker quiet(actKeepSaves);
        actKeepSaves->setChecked(keepSaves);
    }
    // With both buttons blocked, the handler that lets the other one up does not run either, so
    // both are set outright here.
    const QSignalBlocker quietHistory(btnHistory), quietMap(btnMap);
    btnMap->setChecked(page == Page::Map);
    btnHistory->setChecked(page == Page::History);
}

void TfMain::SetTextFormat(Format format) { Memo1->setFont(ReportFont(format)); }

void TfMain::Button1Click() { controller_->OpenChosen(); }

// The one way in for a file that no dialog asked for: the one named on the command line and the
// ones dropped on the window.
void TfMain::RunFile(const QString& fileName) { controller_->Open(PathOf(fileName)); }

void TfMain::RunAgain() { controller_->RunAgain(); }

void TfMain::CompareClick() { controller_->Compare(); }

void TfMain::DropEarlierClick() { controller_->DropEarlier(); }

void TfMain::CopyReport() { controller_->CopyReport(); }

void TfMain::SaveAs() { controller_->SaveAs(); }

void TfMain::OpenInBrowser() { controller_->OpenInBrowser(); }

// Writes into the text area directly, without noting the text in shownText_ and shownRevision_ as
// ShowText() does.
void TfMain::ShowNotice(const QString& text) { Memo1->setPlainText(text); }

// Only stores the choice. The captions were translated once, in the constructor, so the running
// window stays as it is and the status line says when the change will show. Without settings there
// is nothing to store the choice in.
void TfMain::ChooseLanguage(const QString& code, const QString& name) {
    if (settings_ != nullptr) {
        settings_->setValue(QString::fromLatin1(kLanguageEntry), code);
        // Writes to disk now rather than at some later turn of the event loop, so that a window
        // started right after this already finds the new language.
        settings_->sync();
    }
    lblStatus->setText(FromUtf8(Fill(Tr("The window speaks {language} from its next start"),
                                     {{"language", name.toStdString()}})));
}

QString TfMain::followedFile() const { return follower_->file(); }

// Turns the controller's question into the fitting dialog and its answer back into a path. Nothing
// is returned when the user cancelled, which is thus distinct from a path that does not exist.
std::optional<std::filesystem::path> TfMain::AskFile(const FileAsk& ask) {
    switch (ask.kind) {
    case FileAsk::Kind::SavedGame:
        // The offered name has to be put in first, as Execute() offers the remembered one. If the
        // user cancels, it stays remembered.
        OD_RMK->setFileName(FromPath(ask.file));
        if (!OD_RMK->Execute(FromUtf8(ask.title))) return std::nullopt;
        return PathOf(OD_RMK->fileName());
    case FileAsk::Kind::Earlier: {
        // A folder alone opens there.
        const std::optional<QString> chosen =
            OD_RMK->Pick(FromUtf8(ask.title), FromPath(ask.file.empty() ? ask.folder : ask.file));
        if (!chosen) return std::nullopt;
        return PathOf(*chosen);
    }
    case FileAsk::Kind::Folder: {
        const std::optional<QString> chosen = dialogs_.pickFolder(this, FromUtf8(ask.title), FromPath(ask.folder));
        if (!chosen) return std::nullopt;
        return PathOf(*chosen);
    }
    case FileAsk::Kind::SaveAs: {
        const QString suffix = FromUtf8(ask.extension);
        // The extension serves twice: in the filter, where "csv" gives "(*.csv)", and as the
        // suffix the dialog adds to a name typed without one, so that "report" is saved as
        // "report.csv".
        const FilePick pick{.title = FromUtf8(ask.title),
                            .filters = {FromUtf8(Fill(Tr("{format} files (*.{extension})"),
                                                              {{"format", Tr(ask.formatTitle)}, {"extension", suffix.toStdString()}})),
                                        FromUtf8(Tr("All files (*)"))},
                            .offered = FromPath(ask.file),
                            .suffix = suffix};
        const std::optional<QString> chosen = dialogs_.pickSaveFile(this, pick);
        if (!chosen) return std::nullopt;
        return PathOf(*chosen);
    }
    }
    // Each case above returns by itself; this is for a kind that none of them handles.
    return std::nullopt;
}

// Called by the controller with a page ready to show. The OpenInBrowser() without arguments is the
// menu's command, which goes the other way, to the controller.
bool TfMain::OpenInBrowser(const std::filesystem::path& page) {
    return dialogs_.openInBrowser(QString::fromStdString(PathText(page)));
}

void TfMain::ShowError(const ErrorBox& box) {
    dialogs_.showError(this, FromUtf8(box.headline), FromUtf8(box.Body()));
}

void TfMain::ShowNote(const std::string& text) { dialogs_.showInformation(this, FromUtf8(text)); }

// Qt's clipboard calls report no failure, so the answer is the same each time.
bool TfMain::PutOnClipboard(const Shown& shown) {
    ToClipboard(shown);
    return true;
}

namespace {

// Edits past which the whole text is set anew, as quickly.
constexpr std::size_t kMostLineEdits = 2000;

// Replaces the lines that changed from `before` to `after` in `document`,
// which holds `before`; false when that is not the quicker way or the
// document does not hold the lines as they are split here (the text is
// then to be set whole).
bool ReplaceChangedLines(QTextDocument& document, std::string_view before, std::string_view after) {
    // Compares the texts line by line and edits only the stretches that differ. A false may come
    // before any edit or after all of them, so on false the document's content must not be relied
    // on; ShowText() then sets the whole text.
    const std::vector<std::string_view> was = ShownLines(before);
    // One block has to stand for one line, since the edits below address blocks by line number.
    // Different counts show that the document splits its text in another way than ShownLines()
    // does.
    if (document.blockCount() != static_cast<int>(was.size())) return false;
    const std::vector<std::string_view> now = ShownLines(after);
    // An edit replaces `replaced` lines from line `first` on. Of 5 old lines, one with first 3 and
    // replaced 2 reaches 3 + 2 = 5, the end, and is refused below; with first 2 and replaced 2 it
    // is carried out. No edits at all means equal texts: the loop then does nothing and the
    // document stays.
    const auto edits = LineEdits(was, now, kMostLineEdits);
    // An edit up to the end (the last line changed) would put a line end
    // after it: set whole.
    if (!edits || (!edits->empty() && edits->back().first + edits->back().replaced == was.size())) return false;
    // The text area keeps no undoing of a text shown, as when it is set whole.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    // Groups all the edits into one change, so that the document is laid out once at the end and
    // not after each of them.
    cursor.beginEditBlock();
    // From the last, so that the lines of those before stay where they were.
    for (auto edit = edits->rbegin(); edit != edits->rend(); ++edit) {
        // Selects from the start of the first line replaced to the start of the line after the
        // last one, line ends included. For first 2, replaced 1 and the new lines "x" and "y",
        // block 2 gives way to "x\ny\n" and all later blocks move down by one; that is why the
        // edits run from the last to the first. With replaced 0 the selection is empty and the
        // lines are only inserted.
        cursor.setPosition(document.findBlockByNumber(static_cast<int>(edit->first)).position());
        // This block always exists: an edit that reaches the end of the document was turned down
        // above.
        cursor.setPosition(document.findBlockByNumber(static_cast<int>(edit->first + edit->replaced)).position(),
                           QTextCursor::KeepAnchor);
        QString lines;
        for (std::string_view line : edit->lines) {
            lines += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
            lines += QLatin1Char('\n');
        }
        cursor.insertText(lines);
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    // A line that held a line end of another kind split where it went in:
    // the text is set whole after all.
    return document.blockCount() == static_cast<int>(now.size());
}

}  // namespace

bool TfMain::PutTextOnClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(FromUtf8(text));
    return true;
}

void TfMain::ShowText(const std::string& text) {
    // A long text shown again with a few lines changed (the History page
    // after a new version) replaces those lines; laying out the whole again
    // takes most of the time it is shown in.
    QTextDocument& document = *Memo1->document();
    // The revision tells whether the document is still as the last call left it. The area can be
    // typed in, and then shownText_ no longer describes it and comparing lines would mix the two,
    // so the whole text is set.
    if (document.revision() != shownRevision_ || !ReplaceChangedLines(document, shownText_, text))
        Memo1->setPlainText(FromUtf8(text));
    // Noted after the change, as the revision has to be that of the finished document. The text
    // and the revision belong together and must be updated as a pair.
    shownText_ = text;
    shownRevision_ = document.revision();
    // A text always opens at its start, also when only some lines were replaced. A jump to a line
    // with ScrollToLine() therefore has to come after this call.
    QTextCursor caret = Memo1->textCursor();
    caret.movePosition(QTextCursor::Start);
    Memo1->setTextCursor(caret);
    Memo1->horizontalScrollBar()->setValue(0);
    Memo1->verticalScrollBar()->setValue(0);
}

void TfMain::StepShown() { emit Drawn(); }

// Swaps the text area and the picture view, which share one place, so that just one of them is
// visible. No bytes means no picture, and the text comes back.
void TfMain::ShowPicture(const std::vector<std::uint8_t>& png) {
    const bool picture = !png.empty();
    picView->setVisible(picture);  // first: a hidden view has not its size yet
    Memo1->setVisible(!picture);
    if (picture) {
        // A picture that follows another keeps the size the user switched to; only going back to
        // the text, below, resets it to fitted.
        picture_.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG");
        FitPicture();
    } else {
        // A null picture is also the sign for FitPicture() that there is nothing to fit, which it
        // needs on each resize while the text is shown.
        picture_ = QPixmap();
        picLabel->clear();
        pictureFullSize_ = false;
        picView->setToolTip(FromUtf8(Tr(look::kFittedTip)));
    }
}

// The same words go to both the view, which takes the focus, and the label inside, so that a
// screen reader finds them at either one.
void TfMain::DescribePicture(const std::string& words) {
    picView->setAccessibleDescription(FromUtf8(words));
    picLabel->setAccessibleName(FromUtf8(words));
}

void TfMain::ScrollToLine(std::size_t line) {
    // Lines count from 0. As the area does not wrap, a block is exactly one line on the screen; a
    // number past the end gives an invalid block and nothing moves.
    const QTextBlock block = Memo1->document()->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid()) return;
    QTextCursor caret(block);
    Memo1->setTextCursor(caret);
    // A plain text area scrolls by lines: the changes' heading at the top, as
    // far as the text goes below it.
    Memo1->verticalScrollBar()->setValue(block.firstLineNumber());
}

// The states come in the order of the boxes, and the tip is set for a disabled box too, where it
// can tell why.
void TfMain::SetOptionStates(const std::array<OptionState, 5>& states) {
    QCheckBox* boxes[] = {cbName, cbNation, cbOverstr, cbKill, cbEz};
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        boxes[i]->setEnabled(states[i].enabled);
        boxes[i]->setToolTip(FromUtf8(states[i].tip));
    }
}

void TfMain::SetCommandStates(const CommandStates& states) {
    actCopyReport->setEnabled(states.copy.enabled);
    actSaveAs->setEnabled(states.saveAs.enabled);
    actOpenInBrowser->setEnabled(states.openInBrowser.enabled);
    actCopyAltText->setEnabled(states.altText.enabled);
    actCompare->setEnabled(states.compare.enabled);
    actShowHistory->setEnabled(states.history.enabled);
    actShowMap->setEnabled(states.map.enabled);
    // These three commands exist both as a button and as an action. The actions were set above;
    // the buttons take the same state, so the two cannot disagree, and the tip as well.
    const std::pair<QPushButton*, const CommandState*> buttons[] = {
        {btnHistory, &states.history}, {btnMap, &states.map}, {btnCompare, &states.compare}};
    for (const auto& [button, state] : buttons) {
        button->setEnabled(state->enabled);
        button->setToolTip(FromUtf8(state->tip));
    }
    CheckMenus();
}

// Copies the state of the buttons and the combo box into the menu's ticks. setChecked() does not
// send triggered(), the only signal of these actions that is connected, so this cannot set off a
// change of page or format.
void TfMain::CheckMenus() {
    const Page page = ChosenPage();
    actShowReport->setChecked(page == Page::Report);
    actShowHistory->setChecked(page == Page::History);
    actShowMap->setChecked(page == Page::Map);
    const int format = cbFormat->currentData().toInt();
    for (QAction* action : mnuFormat->actions()) action->setChecked(action->data().toInt() == format);
}

void TfMain::ShowAbout(const std::string& title, const std::string& text) {
    dialogs_.showAbout(this, FromUtf8(title), FromUtf8(text));
}

void TfMain::ShowStatus(const std::string& text, const std::string& tip) {
    // The full text is kept because the label only gets what fits. Shortening the label's own text
    // again after a resize could never bring back what had been cut.
    statusText_ = FromUtf8(text);
    statusTip_ = FromUtf8(tip);
    ShowStatusLine();
}

void TfMain::ShowStatusLine() {
    // A long one keeps its start and end in the line.
    lblStatus->setToolTip(statusTip_);
    // The width may still be 0 before the first layout; max() keeps a negative one from reaching
    // elidedText(). PlaceAll() calls this again once the label has its place.
    lblStatus->setText(
        QFontMetrics(lblStatus->font()).elidedText(statusText_, Qt::ElideMiddle, std::max(0, lblStatus->width())));
}

void TfMain::ShowEarlier(const std::string& text, const std::string& tip, bool droppable) {
    earlierText_ = FromUtf8(text);
    earlierTip_ = FromUtf8(tip);
    // The drop button belongs to this label and not to SetCommandStates(): it is of use only while
    // there is an earlier save to let go.
    btnDropEarlier->setEnabled(droppable);
    ShowEarlierLabel();
}

void TfMain::ShowEarlierLabel() {
    lblEarlier->setToolTip(earlierTip_);
    if (earlierText_.isEmpty()) {
        lblEarlier->clear();
        return;
    }
    lblEarlier->setText(
        QFontMetrics(lblEarlier->font()).elidedText(earlierText_, Qt::ElideMiddle, lblEarlier->width()));
}

void TfMain::Follow(const std::filesystem::path& file, const std::string& tip) {
    // Made absolute because FileFollower expects that, and so that the comparison below is between
    // names of the same form.
    const QString followed = QFileInfo(FromPath(file)).absoluteFilePath();
    // Following the same file anew would do harm: FileFollower::Follow() stops a running wait and
    // takes the file's present stamp as known, so a save written just before would never be
    // reported.
    if (follower_->file() == followed) return;
    follower_->Follow(followed);
    followTip_ = FromUtf8(tip);
    ShowFollowing();
}

void TfMain::StopFollowing() {
    follower_->Stop();
    ShowFollowing();
}

void TfMain::ShowFollowing() {
    // Asked of the follower each time rather than kept in a flag, so the mark cannot show
    // something the follower does not do.
    const bool following = !follower_->file().isEmpty();
    lblFollowing->setVisible(following);
    lblFollowing->setToolTip(following ? followTip_ : QString());
}

std::optional<WindowSettings> TfMain::ReadSettings() {
    if (settings_ == nullptr) return std::nullopt;
    return ReadWindowSettings(*settings_);
}

void TfMain::StoreSettings(const WindowSettings& settings) {
    if (settings_ != nullptr) WriteWindowSettings(*settings_, settings);
}

void TfMain::StoreDrawingMark(const std::string& mark) {
    if (settings_ == nullptr) return;
    // Stored with a sync() at once, so that the mark is on disk even if the program ends abruptly
    // right afterwards.
    settings_->setValue(QString::fromLatin1(kDrawingEntry), FromUtf8(mark));
    settings_->sync();
}

void TfMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceAll();
}

// Collects how much room each control needs with the fonts and style in use; design::LayOut()
// works from these numbers alone and touches no widget.
design::Measures TfMain::Measure() const {
    design::Measures m;  // 96 dots per inch: Qt scales its pixels to the screen itself
    const auto text = [](const QWidget* w, const QString& caption) {
        return w->fontMetrics().horizontalAdvance(caption);
    };
    // The style's margin and frame on both sides of a caption: a margin of 6 and a frame of 2 make
    // 2 * (6 + 2) = 16 pixels. The width is reckoned from the caption because a button's size hint
    // may be much wider than its text.
    const int buttonPadding =
        2 * (style()->pixelMetric(QStyle::PM_ButtonMargin) + style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const auto button = [&](const QPushButton* b) {
        return design::Size{text(b, b->text()) + buttonPadding, b->sizeHint().height()};
    };
    m.needed[design::kButton1Control] = button(Button1);
    const QCheckBox* boxes[] = {cbName, cbNation, cbOverstr, cbKill, cbEz};
    // Counts on the five boxes having consecutive numbers in the design, from kNameBox on, in this
    // order.
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        m.needed[design::kNameBox + i] = {boxes[i]->sizeHint().width(), boxes[i]->sizeHint().height()};
    m.needed[design::kFormatControl] = {cbFormat->sizeHint().width(), cbFormat->sizeHint().height()};
    m.needed[design::kHistoryControl] = button(btnHistory);
    m.needed[design::kMapControl] = button(btnMap);
    m.needed[design::kCompareControl] = button(btnCompare);
    m.needed[design::kDropEarlierControl] = button(btnDropEarlier);
    // Asks for no width, since ShowEarlierLabel() cuts the text to whatever the layout leaves it.
    m.needed[design::kEarlierLabelControl] = {0, lblEarlier->fontMetrics().height()};
    m.needed[design::kFollowMarkControl] = {text(lblFollowing, lblFollowing->text()) + 2,
                                            lblFollowing->fontMetrics().height()};
    m.statusHeight = lblStatus->fontMetrics().height() + 4;
    // The area shows the classic report and the others in different fonts; the taller line of the
    // two is taken, so the height does not depend on the format chosen.
    m.reportLineHeight = std::max(QFontMetrics(ReportFont(Format::Classic)).lineSpacing(),
                                  QFontMetrics(ReportFont(Format::Aligned)).lineSpacing());
    const int margin = static_cast<int>(std::ceil(Memo1->document()->documentMargin()));
    // What the area needs besides its lines: the frame and the document's margin above and below,
    // and the horizontal scroll bar, which is always shown.
    m.memoFrameHeight = 2 * Memo1->frameWidth() + 2 * margin + Memo1->horizontalScrollBar()->sizeHint().height();
    return m;
}

void TfMain::PlaceAll() {
    // The menu bar on top, the designed client area below it.
    const int menu = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), menu);
    // The layout is made as if the menu bar were not there and then moved down. With a window 500
    // high and a bar of 22, it gets 478 and every top grows by 22. A window lower than its menu
    // bar leaves a height of 0, not a negative one.
    design::Layout layout = design::LayOut(measures_, {width(), std::max(0, height() - menu)});
    for (design::Rect& r : layout.controls) r.top += menu;
    for (design::Rect* r : {&layout.memo, &layout.status}) r->top += menu;
    // Paired with the design's control numbers by position. The assertion below catches a missing
    // entry, but not two that are swapped.
    QWidget* controls[] = {Button1,  cbName,     cbNation, cbOverstr,  cbKill,         cbEz,       cbFormat,
                           btnHistory, btnMap, btnCompare, btnDropEarlier, lblEarlier, lblFollowing};
    static_assert(std::size(controls) == design::kControlCount);
    for (std::size_t c = 0; c < design::kControlCount; ++c) controls[c]->setGeometry(PlaceOf(layout.controls[c]));
    Memo1->setGeometry(PlaceOf(layout.memo));
    picView->setGeometry(PlaceOf(layout.memo));
    FitPicture();
    lblStatus->setGeometry(PlaceOf(layout.status));
    // Both labels may have a new width, so their texts are cut again from the full ones.
    ShowEarlierLabel();
    ShowStatusLine();
}

// Shared by the window's own drag events and by eventFilter(), which passes on those of the text
// area and the picture. True means the event was a file's and is dealt with; false leaves it to
// the caller, which is how dragged text still reaches the text area.
bool TfMain::HandleFileDrag(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Fits both kinds, as QDragEnterEvent derives from QDragMoveEvent.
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

// Reached for drags over the rest of the window. Refusing here makes the pointer show that nothing
// but a file can be dropped.
void TfMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!HandleFileDrag(event)) event->ignore();
}

void TfMain::dragMoveEvent(QDragMoveEvent* event) {
    if (!HandleFileDrag(event)) event->ignore();
}

void TfMain::dropEvent(QDropEvent* event) {
    if (!HandleFileDrag(event)) event->ignore();
}

// Makes what the label shows from picture_, which keeps its original pixels, so that repeated
// resizing never scales a copy already scaled. The room is taken from the view's outer size and
// not from its viewport: scroll bars that appear change the viewport and lead back here through
// eventFilter(), but the result is then the same and it settles.
void TfMain::FitPicture() {
    if (picture_.isNull()) return;
    // Qt scales its pixels to the screen itself: the design's 96 dots per inch.
    const design::Size room = look::PictureRoom({picView->width() - 2 * picView->frameWidth(),
                                                 picView->height() - 2 * picView->frameWidth()},
                                                96);
    const design::Size size = look::ShownSize({picture_.width(), picture_.height()}, room, pictureFullSize_);
    // At its own size the picture is used untouched, which saves the work and keeps its lines
    // sharp.
    const QPixmap scaled = size.width == picture_.width() && size.height == picture_.height()
                               ? picture_
                               : picture_.scaled(size.width, size.height, Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation);
    // The frame drawn around it, the ground showing in the margin.
    const int frame = look::kPictureFrameWidth;
    // Wider and higher by the frame on both sides: 800 by 600 with a frame of 2 becomes 804 by
    // 604. Filled with the frame's colour first, it shows only that rim once the picture is drawn
    // in the middle.
    QPixmap framed(scaled.width() + 2 * frame, scaled.height() + 2 * frame);
    framed.fill(QColor::fromRgb(look::kPictureFrame));
    {
        // In a block of its own so that the painter has finished before the pixmap is used below.
        QPainter painter(&framed);
        painter.drawPixmap(frame, frame, scaled);
    }
    const int margin = design::Scaled(look::kPictureMargin, 96);
    picLabel->setContentsMargins(margin, margin, margin, margin);
    picLabel->setPixmap(framed);
    // The label's contents margins count as part of its size, so they are added again here;
    // without them the frame's edge would be cut off.
    picLabel->resize(framed.width() + 2 * margin, framed.height() + 2 * margin);
    picView->setToolTip(FromUtf8(Tr(pictureFullSize_ ? look::kFullSizeTip : look::kFittedTip)));
}

void TfMain::TogglePictureSize() {
    pictureFullSize_ = !pictureFullSize_;
    FitPicture();
}

// A file dropped on the text area or the picture runs the report too;
// dragged text still goes into the text. A click on the picture, or Space
// or Enter while it has the focus, switches between its full size and the
// whole of it fitted to the view.
bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    // A drag that carries no file falls through to the end, and the text area handles it in its
    // usual way.
    if ((watched == Memo1->viewport() || watched == picView->viewport()) && HandleFileDrag(event)) return true;
    // Fitted again whenever the view's room changes (also when first shown).
    if (watched == picView->viewport() && event->type() == QEvent::Resize) FitPicture();
    // Acts when the left button is let go. Returning true ends the event here, so the scroll area
    // does not see it as well.
    if (watched == picView->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        TogglePictureSize();
        return true;
    }
    // The keys are looked for on the view itself, which has the focus. Any other key goes on, so
    // that the arrows still scroll a picture shown at full size.
    if (watched == picView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            TogglePictureSize();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace rostermark

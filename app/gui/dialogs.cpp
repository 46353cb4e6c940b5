#include "app/gui/dialogs.hpp"

#include <algorithm>
#include <memory>

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include "platform/translation.hpp"

namespace rostermark {

QString FileKindNames::type(const QFileInfo& info) const {
    if (info.isFile() && info.suffix().compare(QStringLiteral("sav"), Qt::CaseInsensitive) == 0)
        return QString::fromStdString(Tr("Saved game"));
    return QFileIconProvider::type(info);
}

namespace {

// The widest line of the detail: what failed, and the file with the word
// before it, whose path (with the spaces of "Program Files" in it) must not
// be broken inside a name (a box wraps at spaces, after '/' and '-' too).
int WidestLine(const QString& detail, const QFontMetrics& metrics) {
    int widest = 0;
    for (const QString& line : detail.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line + QLatin1Char(':')));
    return widest;
}

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
             const QString& detail) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    if (!detail.isEmpty()) {
        box.setInformativeText(detail);
        // The box wraps its detail at about 500 px; a path takes the width it
        // needs, as far as the screen allows.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            const QScreen* screen = parent != nullptr ? parent->screen() : box.screen();
            const int room = screen != nullptr ? screen->availableGeometry().width() * 3 / 4 : 800;
            label->setMinimumWidth(std::min(WidestLine(detail, label->fontMetrics()) + 2, room));
        }
    }
    box.exec();
}

QFileDialog* NewFileDialog(QWidget* parent, const FilePick& pick) {
    auto* dialog = new QFileDialog(parent);
    // The platform's own open dialogs refuse a typed name that does not exist.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (!pick.title.isEmpty()) dialog->setWindowTitle(pick.title);
    static FileKindNames names;  // outlives every dialog
    dialog->setIconProvider(&names);
    dialog->setNameFilters(pick.filters);
    const QFileInfo offered(pick.offered);
    if (!pick.offered.isEmpty() && offered.isDir()) dialog->setDirectory(pick.offered);
    else if (!pick.offered.isEmpty()) dialog->selectFile(pick.offered);
    return dialog;
}

std::optional<QString> Chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

}  // namespace

std::optional<QString> QtDialogs::pickFile(QWidget* parent, const FilePick& pick) {
    std::unique_ptr<QFileDialog> dialog(NewFileDialog(parent, pick));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    return Chosen(*dialog);
}

std::optional<QString> QtDialogs::pickSaveFile(QWidget* parent, const FilePick& pick) {
    std::unique_ptr<QFileDialog> dialog(NewFileDialog(parent, pick));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!pick.suffix.isEmpty()) dialog->setDefaultSuffix(pick.suffix);
    return Chosen(*dialog);
}

std::optional<QString> QtDialogs::pickFolder(QWidget* parent, const QString& title, const QString& folder) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    return Chosen(dialog);
}

void QtDialogs::showError(QWidget* parent, const QString& text, const QString& detail) {
    ShowBox(parent, QMessageBox::Critical, QStringLiteral("Error"), text, detail);
}

void QtDialogs::showInformation(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::Information, QStringLiteral("Information"), text, {});
}

void QtDialogs::showAbout(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
}

bool QtDialogs::openInBrowser(const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }

}  // namespace rostermark

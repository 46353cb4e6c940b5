#include "app/gui/dialogs.hpp"

#include <QFileDialog>
#include <QMessageBox>

namespace rostermark {

namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
             const QString& detail) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    if (!detail.isEmpty()) box.setInformativeText(detail);
    box.exec();
}

}  // namespace

std::optional<QString> QtDialogs::pickFile(QWidget* parent, const QStringList& filters,
                                           const QString& lastName) {
    QFileDialog dialog(parent);
    // The platform's own open dialogs refuse a typed name that does not exist.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (!lastName.isEmpty()) dialog.selectFile(lastName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

void QtDialogs::showError(QWidget* parent, const QString& text, const QString& detail) {
    ShowBox(parent, QMessageBox::Critical, QStringLiteral("Error"), text, detail);
}

void QtDialogs::showInformation(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::Information, QStringLiteral("Information"), text, {});
}

}  // namespace rostermark

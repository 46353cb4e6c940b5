/*
 * Starts the program: names the application, parses the command line, and either answers on the
 * terminal and leaves or builds the window over the stored settings and runs the event loop.
 */
#include <cstdio>

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "app/gui/command_line.hpp"
#include "app/gui/dialogs.hpp"
#include "app/gui/main_window.hpp"
#include "app/gui/stored_settings.hpp"
#include "app/version.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The names the system knows the program by; the settings file is named
    // after them (see SettingsFile).
    QApplication::setOrganizationName(QStringLiteral("Rostermark"));
    QApplication::setApplicationName(QStringLiteral("rostermark-gui"));
    QApplication::setApplicationVersion(QStringLiteral(ROSTERMARK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("rostermark-gui"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("rostermark")));

    const rostermark::GuiCommandLine cl = rostermark::ParseGuiCommandLine(QApplication::arguments());
    // An error wins over --help and --version, and ends with status 2 before the settings are
    // opened.
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "rostermark-gui: %s\nRun with --help for more information.\n",
                     qUtf8Printable(cl.error));
        return 2;
    }
    if (cl.help || cl.version) {
        const QString text = cl.help ? cl.helpText
                                     : QStringLiteral("rostermark-gui " ROSTERMARK_VERSION "\n");
        std::fputs(qUtf8Printable(text), stdout);
        return 0;
    }

    // The window keeps using `dialogs` and the settings inside `store`, so both are declared
    // before it and destroyed after it.
    rostermark::QtDialogs dialogs;
    const rostermark::SettingsStore store = rostermark::OpenSettings(rostermark::SettingsFile());
    rostermark::TfMain fMain(dialogs, cl.encoding, store.settings.get());
    if (!store.notice.isEmpty()) fMain.ShowNotice(store.notice);
    fMain.show();
    // Runs once the event loop turns, so the window is up before a failing file can open a modal
    // box.
    if (!cl.openFile.isEmpty())
        QTimer::singleShot(0, &fMain, [&fMain, file = cl.openFile] { fMain.RunFile(file); });
    return QApplication::exec();
}

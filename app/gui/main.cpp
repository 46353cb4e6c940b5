/*
 * Starts the program in a fixed order: names, stored settings, language, command line, window. The
 * settings are opened before the command line is parsed, as they may hold the language its help is
 * in. A language or command line that cannot be used ends the run with 2, help or version with 0,
 * all before the window is built.
 */
#include <cstdio>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "app/gui/command_line.hpp"
#include "app/gui/dialogs.hpp"
#include "app/gui/main_window.hpp"
#include "app/gui/stored_settings.hpp"
#include "app/language.hpp"
#include "app/window/window_settings.hpp"
#include "platform/translation.hpp"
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

    // The language first, as every caption and the help are in it: --language,
    // else the one chosen in the window, else the system's.
    const rostermark::SettingsStore store = rostermark::OpenSettings(rostermark::SettingsFile());
    const QString asked = rostermark::GuiLanguageAsked(QApplication::arguments());
    if (!asked.isEmpty()) {
        // SpeakLanguage() answers with an empty text when it worked, else with the reason.
        if (const std::string unspoken = rostermark::SpeakLanguage(asked.toStdString()); !unspoken.empty()) {
            std::fprintf(stderr, "rostermark-gui: %s\n%s\n", unspoken.c_str(),
                         rostermark::Tr("Run with --help for more information.").c_str());
            return 2;
        }
    } else {
        const QVariant stored = store.settings->value(QString::fromLatin1(rostermark::kLanguageEntry));
        const std::string chosen = rostermark::LanguageSetting(
            stored.isValid() ? std::optional<std::string>(stored.toString().toStdString()) : std::nullopt);
        // Unlike a bad --language, a stored language that cannot be spoken does not stop the
        // start: the system's is used instead.
        if (chosen.empty() || !rostermark::SpeakLanguage(chosen).empty()) rostermark::SpeakLanguage({});
    }
    // Qt's own dialogs and buttons in the same language, from Qt's translations.
    QTranslator qtWords;
    // Without a catalog in use Qt keeps its built-in English. installTranslator() does not take
    // the object over, so `qtWords` has to live in main() until the event loop has ended.
    if (const rostermark::MessageCatalog* catalog = rostermark::CatalogInUse())
        if (qtWords.load(QLocale(QString::fromStdString(catalog->language())), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&qtWords);

    const rostermark::GuiCommandLine cl = rostermark::ParseGuiCommandLine(QApplication::arguments());
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "rostermark-gui: %s\n%s\n", qUtf8Printable(cl.error),
                     rostermark::Tr("Run with --help for more information.").c_str());
        return 2;
    }
    if (cl.help || cl.version) {
        const QString text = cl.help ? cl.helpText
                                     : QStringLiteral("rostermark-gui " ROSTERMARK_VERSION "\n");
        std::fputs(qUtf8Printable(text), stdout);
        return 0;
    }

    rostermark::QtDialogs dialogs;
    // Declared after `store` and `dialogs`, the window is destroyed before them; it keeps using
    // both as long as it lives.
    rostermark::TfMain fMain(dialogs, cl.encoding, store.settings.get());
    if (!store.notice.isEmpty()) fMain.ShowNotice(store.notice);
    fMain.show();
    // The run waits for the event loop, so that a modal error box has a shown window behind it.
    if (!cl.openFile.isEmpty())
        QTimer::singleShot(0, &fMain, [&fMain, file = cl.openFile] { fMain.RunFile(file); });
    return QApplication::exec();
}

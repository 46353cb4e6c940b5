/*
 * Reads the window's arguments in two passes. GuiLanguageAsked() picks out only the language, so
 * that main() can switch to it before ParseGuiCommandLine() builds the option texts with Tr(). The
 * second pass lets QCommandLineParser do the splitting, then checks the encoding and the number of
 * files; the first problem ends it with `error` filled in, and nothing is printed here.
 */
#include "app/gui/command_line.hpp"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include "platform/translation.hpp"

namespace rostermark {

QString GuiLanguageAsked(const QStringList& arguments) {
    QString asked;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--")) break;
        // The last one given wins. A "--language" at the very end has no value to take and is
        // passed over here; the full parse reports it. The `++i` steps over the value, and
        // "--language=de" loses its first 11 characters to leave "de".
        if (arg == QLatin1String("--language") && i + 1 < arguments.size()) asked = arguments[++i];
        else if (arg.startsWith(QLatin1String("--language="))) asked = arg.mid(11);
    }
    return asked;
}

GuiCommandLine ParseGuiCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(
        Tr("Shows the roster report of a campaign saved game and copies it to the clipboard. "
           "The game's files are read from the parent of the saved game's folder.")));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption encodingOption(
        QStringLiteral("encoding"),
        QString::fromStdString(Fill(Tr("Code page of the game's texts (default {encoding})."),
                                    {{"encoding", kDefaultEncoding}})),
        QStringLiteral("NAME"));
    const QCommandLineOption openOption(QStringLiteral("open"),
                                        QString::fromStdString(Tr("Show the report of FILE at start.")),
                                        QStringLiteral("FILE"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"),
        QString::fromStdString(Tr("The language of the window (en, de, fr, ru, pl, zh_CN); the classic report "
                                  "stays English.")),
        QStringLiteral("CODE"));
    parser.addOption(encodingOption);
    parser.addOption(languageOption);
    parser.addOption(openOption);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QString::fromStdString(Tr("A saved game to show at start.")),
                                 QStringLiteral("[FILE]"));

    GuiCommandLine cl;
    // parse() only records a problem, where process() would print it and end the program; the
    // caller chooses the stream and the exit code.
    if (!parser.parse(arguments)) {
        cl.error = parser.errorText();
        return cl;
    }
    cl.help = parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"));
    cl.version = parser.isSet(versionOption);
    cl.helpText = parser.helpText();
    // Help and version win over a bad encoding or a second file, which are checked below.
    if (cl.help || cl.version) return cl;

    if (parser.isSet(encodingOption)) {
        cl.encoding = parser.value(encodingOption).toStdString();
        if (const std::string problem = EncodingProblem(cl.encoding); !problem.empty()) {
            cl.error = QString::fromStdString(problem);
            return cl;
        }
    }
    QStringList files = parser.positionalArguments();
    // Both ways of naming a file are counted together: "--open a.sav b.sav" makes two files and so
    // an error.
    if (parser.isSet(openOption)) files.prepend(parser.value(openOption));
    if (files.size() > 1) {
        cl.error = QString::fromStdString(Fill(Tr("more than one file given: {files}"),
                                               {{"files", files.join(QLatin1Char(' ')).toStdString()}}));
        return cl;
    }
    // The dialog gives full names too, and offers this one again.
    if (!files.isEmpty()) cl.openFile = QFileInfo(files.first()).absoluteFilePath();
    return cl;
}

}  // namespace rostermark

/*
 * Reads the window program's arguments with Qt's parser into a GuiCommandLine, without opening the
 * file itself. The steps go from help and version over the code page to the file, and the first
 * that settles the matter returns, so fields after it keep their initial values. A caller has to
 * look at `error`, `help` and `version` before using the rest.
 */
#include "app/gui/command_line.hpp"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

namespace rostermark {

GuiCommandLine ParseGuiCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Shows the roster report of a campaign saved game and copies it to the clipboard. "
        "The game's files are read from the parent of the saved game's folder."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption encodingOption(
        QStringLiteral("encoding"),
        QStringLiteral("Code page of the game's texts (default %1).")
            .arg(QString::fromLatin1(kDefaultEncoding)),
        QStringLiteral("NAME"));
    const QCommandLineOption openOption(QStringLiteral("open"),
                                        QStringLiteral("Show the report of FILE at start."),
                                        QStringLiteral("FILE"));
    parser.addOption(encodingOption);
    parser.addOption(openOption);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A saved game to show at start."),
                                 QStringLiteral("[FILE]"));

    GuiCommandLine cl;
    // parse() only reports a failure, where process() would print it and exit the program; the
    // caller decides how to show it.
    if (!parser.parse(arguments)) {
        cl.error = parser.errorText();
        return cl;
    }
    // help-all comes with addHelpOption and is treated like help.
    cl.help = parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"));
    cl.version = parser.isSet(versionOption);
    cl.helpText = parser.helpText();
    if (cl.help || cl.version) return cl;

    if (parser.isSet(encodingOption)) {
        cl.encoding = parser.value(encodingOption).toStdString();
        if (const std::string problem = EncodingProblem(cl.encoding); !problem.empty()) {
            cl.error = QString::fromStdString(problem);
            return cl;
        }
    }
    QStringList files = parser.positionalArguments();
    // The file from --open joins the positional ones, so giving both counts as two files and is an
    // error, even if they are the same.
    if (parser.isSet(openOption)) files.prepend(parser.value(openOption));
    if (files.size() > 1) {
        cl.error = QStringLiteral("more than one file given: ") + files.join(QLatin1Char(' '));
        return cl;
    }
    // The dialog gives full names too, and offers this one again.
    if (!files.isEmpty()) cl.openFile = QFileInfo(files.first()).absoluteFilePath();
    return cl;
}

}  // namespace rostermark

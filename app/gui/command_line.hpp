#pragma once
// The window's command line: rostermark-gui [--encoding NAME] [--language CODE] [--open FILE | FILE]

#include <string>

#include <QString>
#include <QStringList>

#include "platform/codepage.hpp"

namespace rostermark {

struct GuiCommandLine {
    std::string encoding = kDefaultEncoding;
    QString openFile;  // absolute; empty when none was given
    bool help = false;
    bool version = false;
    QString helpText;
    QString error;     // empty when the command line is good
};

// `arguments` starts with the program's name, as QCoreApplication::arguments().
GuiCommandLine ParseGuiCommandLine(const QStringList& arguments);
// "--language CODE" or "--language=CODE" before a "--"; empty when not given.
// Read before the rest, since the help is in that language.
QString GuiLanguageAsked(const QStringList& arguments);

}  // namespace rostermark

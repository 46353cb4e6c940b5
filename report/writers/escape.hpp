#pragma once
// Escaping of game texts, one function per syntax, used by every writer that
// writes that syntax. Each one first makes the text one clean line
// (OneLineText), so that no game text can end a row, a cell or a line of any
// format. The input is UTF-8 (the roster after ConvertTexts); a byte that is
// not part of valid UTF-8 becomes U+FFFD, so a writer never emits invalid text.

#include <string>
#include <string_view>

namespace rostermark {

// HTML text and attribute values: & < > " ' as character references.
std::string HtmlText(std::string_view text);

// GitHub-flavoured Markdown inside a paragraph, a heading or a table cell:
// a backslash before each of \ ` * _ [ ] < | ~ & #, and before the dot of
// "www." and the colon of "://", so that the text renders as written, cannot
// end a cell and makes no link.
std::string MarkdownText(std::string_view text);

// BBCode has no escape: a zero-width space (U+200B) after every "[" keeps a
// text from opening or closing any tag, and shows the text as written.
std::string BBCodeText(std::string_view text);

// One CSV field (RFC 4180): quoted when it holds a comma, a double quote or a
// semicolon (the separator of spreadsheets in many locales), with each double
// quote doubled. A text that starts with = + - or @, also after spaces, tabs,
// line breaks or no-break spaces, or that starts with a tab or a carriage
// return, gets a ' in front, so that a spreadsheet shows it instead of
// running it as a formula.
std::string CsvField(std::string_view text);

// A JSON string's content before the JSON library quotes and escapes it.
std::string JsonText(std::string_view text);

}  // namespace rostermark

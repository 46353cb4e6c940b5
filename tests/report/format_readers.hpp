#pragma once
// Small readers of the formats' output for the report suites: they split what
// a writer wrote back into rows and cells, independently of the writers' own
// code, so that a test can compare the cells with the roster.

#include <string>
#include <vector>

namespace rostermark::test {

using Rows = std::vector<std::vector<std::string>>;

// RFC 4180 records (CR LF or LF between them). Fails the test on a quote out
// of place or an open quote at the end.
Rows ReadCsv(const std::string& text);

// The body rows of every pipe table, cells trimmed and still escaped; a pipe
// after a backslash is not a separator.
Rows MarkdownTableRows(const std::vector<std::string>& lines);

// The cells of every [tr] with [td] cells (header rows left out).
Rows BBCodeTableRows(const std::vector<std::string>& lines);

// The cells of every <tr> whose first cell is a <td>, still escaped.
Rows HtmlTableRows(const std::vector<std::string>& lines);

// The lines joined with LF.
std::string Joined(const std::vector<std::string>& lines);

}  // namespace rostermark::test

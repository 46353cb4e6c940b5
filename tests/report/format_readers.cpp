/*
 * Splits the text a writer produced back into rows of cells. ReadCsv walks the bytes with a small
 * state machine, MarkdownTableRows scans for pipes line by line, and the BBCode and HTML readers
 * each hand two patterns to CellsOf, which finds the rows first and then the cells inside them.
 * ReadCsv undoes the quoting, while the table readers leave cells escaped, so their callers
 * compare with escaped text.
 */
#include "tests/report/format_readers.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace rostermark::test {

Rows ReadCsv(const std::string& text) {
    // One row is open from the start, so rows.back() is valid before the first byte. For empty
    // text it is dropped again at the end.
    Rows rows(1);
    std::string field;
    // inQuotes holds between the opening and the closing quote; quoted stays set until the field
    // ends, which is how text after a closing quote is noticed.
    bool quoted = false, inQuotes = false, fieldStarted = false;
    auto endField = [&] {
        rows.back().push_back(field);
        field.clear();
        quoted = fieldStarted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        if (c == '"') {
            // EXPECT rather than ASSERT, since a fatal assertion returns without a value and does
            // not compile in a function that returns rows.
            EXPECT_FALSE(fieldStarted) << "quote inside an unquoted field at byte " << i;
            inQuotes = quoted = fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            if (c == '\r') ++i;
            endField();
            rows.emplace_back();
        } else {
            EXPECT_FALSE(quoted) << "text after a closing quote at byte " << i;
            field += c;
            fieldStarted = true;
        }
    }
    EXPECT_FALSE(inQuotes) << "the last quoted field is not closed";
    // Closes a last record without a line end. After "a," the row already has a cell, so the empty
    // field behind the comma is kept.
    if (fieldStarted || !rows.back().empty()) endField();
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

namespace {

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool IsRuleRow(const std::string& line) {
    return line.rfind("|", 0) == 0 && line.find_first_not_of("|-: ") == std::string::npos;
}

}  // namespace

Rows MarkdownTableRows(const std::vector<std::string>& lines) {
    Rows rows;
    bool inBody = false;
    for (const std::string& line : lines) {
        if (line.rfind("|", 0) != 0) {
            inBody = false;
            continue;
        }
        if (IsRuleRow(line)) {
            inBody = true;
            continue;
        }
        if (!inBody) continue;  // the header row
        std::vector<std::string> cells;
        std::string cell;
        // Starts behind the leading pipe, and a cell is stored only at the pipe that closes it: "|
        // a \| b | c |" gives "a \| b" and "c".
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                cell += line.substr(i, 2);
                ++i;
            } else if (line[i] == '|') {
                cells.push_back(Trimmed(cell));
                cell.clear();
            } else {
                cell += line[i];
            }
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

namespace {

Rows CellsOf(const std::vector<std::string>& lines, const std::regex& row, const std::regex& cell) {
    Rows rows;
    for (const std::string& line : lines) {
        for (std::sregex_iterator r(line.begin(), line.end(), row), end; r != end; ++r) {
            // A named copy, because the cell iterator keeps pointing into this string while the
            // loop runs.
            const std::string inside = (*r)[1];
            std::vector<std::string> cells;
            for (std::sregex_iterator c(inside.begin(), inside.end(), cell); c != end; ++c)
                cells.push_back((*c)[1]);
            rows.push_back(std::move(cells));
        }
    }
    return rows;
}

}  // namespace

Rows BBCodeTableRows(const std::vector<std::string>& lines) {
    // The row must open with a [td] right after [tr], which leaves header rows out. The lazy match
    // ends at the nearest closing tag, so several rows on one line stay apart.
    static const std::regex row(R"(\[tr\](\[td\].*?)\[/tr\])");
    static const std::regex cell(R"(\[td\](.*?)\[/td\])");
    return CellsOf(lines, row, cell);
}

Rows HtmlTableRows(const std::vector<std::string>& lines) {
    static const std::regex row(R"(<tr>(<td.*?)</tr>)");
    static const std::regex cell(R"(<td[^>]*>(.*?)</td>)");
    return CellsOf(lines, row, cell);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace rostermark::test

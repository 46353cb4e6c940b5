#pragma once
// A document of sections and tables, as the history of a campaign is told:
// each text format lays it out in its own syntax (plain sections in classic
// and aligned, and aligned in a BBCode [code] block; tables in BBCode,
// Markdown and HTML; blocks of rows in CSV),
// escaping the texts as that syntax needs. The texts are in the encoding the
// format is written in: the game's bytes for classic and aligned, UTF-8 for
// the others.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/output.hpp"
#include "report/roster.hpp"
#include "report/text_store.hpp"

namespace rostermark {

enum class Format;

struct DocumentColumn {
    std::string title;
    bool numeric = false;  // right-aligned
};

// A picture of a section, shown by the formats that can carry one (HTML, as
// inline SVG); the others leave it out.
struct DocumentFigure {
    DocumentFigure() = default;
    DocumentFigure(std::string caption, std::string svg, bool fitsPage)
        : caption(std::move(caption)), svg(std::move(svg)), fitsPage(fitsPage) {}

    std::string caption;  // none: the picture says what it is itself
    std::string svg;      // an SVG document
    // Drawn to the width of the page (a chart), or at its own size in a box
    // that scrolls (a map, which can be larger than any screen).
    bool fitsPage = true;
    // The same picture drawn anew for narrower screens, each narrower than
    // the one before (the history's charts, at kPageChartWidths): the page
    // shows each on the screens of its width, so that its text keeps its
    // size. None: the one picture, scaled to the page.
    std::vector<std::string> narrower;
    // What it shows, in words, for a reader who cannot see it; none: the caption.
    std::string description;
};

struct DocumentSection {
    std::string title;
    std::vector<std::string> notes;  // lines of text before the table
    std::vector<DocumentColumn> columns;
    // A cell per column, each a text of the document's store or of what the
    // document is made from, which must outlive it.
    std::vector<std::vector<std::string_view>> rows;
    std::vector<DocumentFigure> figures;  // between the notes and the table
};

struct Document {
    std::string title;
    std::vector<std::string> notes;
    std::vector<DocumentSection> sections;
    std::shared_ptr<TextStore> texts = std::make_shared<TextStore>();  // the cells' own texts
};

// The document in `format`. The options' Ezboard underlines the section
// titles of the formats that take it. REQUIRES: the format has a document
// writer (every text format but json, whose data has a layout of its own).
ReportOutput WriteDocument(const Document& document, Format format, const Options& options);

// The writers of the formats.
std::vector<std::string> ClassicDocument(const Document& document, const Options& options);
std::vector<std::string> AlignedDocument(const Document& document, const Options& options);
std::vector<std::string> BBCodeDocument(const Document& document, const Options& options);
std::vector<std::string> BBCodeCodeDocument(const Document& document, const Options& options);
std::vector<std::string> MarkdownDocument(const Document& document, const Options& options);
std::vector<std::string> HtmlDocument(const Document& document, const Options& options);
std::vector<std::string> CsvDocument(const Document& document, const Options& options);

}  // namespace rostermark

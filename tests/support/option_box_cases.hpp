#pragma once
// What both windows' tests expect of the five option boxes: which are
// enabled for a format on a page, and a word each box's tip holds. The
// order matters: the last case is JSON's history, whose Ezboard tip the
// tests then read.

#include <array>

#include "app/window/report_session.hpp"
#include "report/writers/formats.hpp"

namespace rostermark::test {

struct OptionBoxCase {
    Format format;
    Page page;
    std::array<bool, 5> enabled;  // Name, Nation, Overstr, Killed, Ezboard
};

inline constexpr OptionBoxCase kOptionBoxCases[] = {
    {Format::Classic, Page::Report, {true, true, true, true, true}},
    {Format::Aligned, Page::Report, {true, true, true, true, true}},
    {Format::BBCodeCode, Page::Report, {true, true, true, true, false}},
    {Format::Markdown, Page::Report, {true, true, true, true, false}},
    {Format::Csv, Page::Report, {false, false, false, false, false}},
    {Format::Json, Page::Report, {false, false, false, false, false}},
    {Format::Classic, Page::Map, {false, false, false, false, false}},
    {Format::Csv, Page::History, {true, true, true, true, false}},  // the history's CSV follows the columns
    {Format::Json, Page::History, {false, false, false, false, false}},
};

// A word of each box's tip, in the boxes' order.
inline constexpr std::array<const char*, 5> kOptionBoxTipWords = {"own name", "nation", "above the normal 10",
                                                                  "kills", "underlined"};

}  // namespace rostermark::test

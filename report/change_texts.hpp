#pragma once
// How the changes since an earlier save tell a unit, what changed on it and
// how the figures moved, before a format escapes the texts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/comparison.hpp"
#include "report/outline.hpp"
#include "platform/translation.hpp"

namespace rostermark {

// A unit as the changes name it: its own name, else its equipment's.
std::string_view UnitLabel(const RosterUnit& unit);

// "KV-1 (captured) ; 0 bars ; 0 exp.", or with an own name
// "Kampfgruppe Brandt ; Panzer IV F2 (Opel Blitz) ; 4 bars ; 412 exp.".
std::string UnitSummary(const RosterUnit& unit);

// One field of a unit as the changes show it: names for equipment,
// transport and ability ("none" without one), decimal for the numbers.
std::string FieldText(const RosterUnit& unit, UnitField field);
// "Equipment", "Transport", "Bars", "Exp.", "Str.", "Kills", "Ability".
std::string_view FieldTitle(UnitField field);
// Every field the changes tell of `change`, in their order, with the texts
// of those that changed.
std::vector<FieldChange> FieldChanges(const UnitChange& change);
// What stands between a value before and after. The ASCII arrow where the
// text may be written in a code page or pasted into a forum as plain text
// (the classic, aligned and bbcode-code formats), the arrow sign where it is
// Unicode and shown by a browser or drawn (BBCode, Markdown, HTML, the card).
inline constexpr std::string_view kAsciiArrow = " -> ";
inline constexpr std::string_view kArrowSign = " \xE2\x86\x92 ";

// "301 -> 356", with `arrow` between the two, for a field that changed; ""
// for one that did not.
std::string ChangeCell(const FieldChange& field, std::string_view arrow);

// A unit that joined or went as the changes' tables show it, under the titles
// of the table of changed units ("Unit", then FieldTitle of each field): its
// label, then each field as its cell in the class tables shows it (blank for
// no transport, no ability, strength not above 10, no kills).
std::vector<std::string> ListedCells(const RosterUnit& unit);

// What the changes say when the earlier save was read with this save's game
// files, and the same as the heading of the changes puts it after "Changes
// since TITLE, turn N": in brackets after a space, or nothing.
inline constexpr std::string_view kReadWithLaterGameNote =
    TrMark("the earlier save is outside a game folder: read with this save's game files");
std::string ReadWithText(bool readWithLaterGame);
// The same in the language in use.
std::string ReadWithWords(bool readWithLaterGame);

// "1200 -> 1500 (+300)", with `arrow` between the two.
std::string FigureChangeText(const ChangeFigure& figure, std::string_view arrow);

// "+442", "-144", "0".
std::string SignedNumber(std::int64_t n);

// The tallies that moved ("V +1" and the others), joined by `separator`;
// `none` ("no change") when none did.
std::string MovedTalliesText(std::span<const TallyCount> tally, std::string_view separator,
                             std::string_view none = "no change");

}  // namespace rostermark

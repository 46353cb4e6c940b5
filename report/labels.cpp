/*
 * Holds the texts of the class headers and leader abilities and looks them up by row. Both lookups
 * test the row against the table's size first, so a row past the end gives an empty view instead
 * of reading outside the array.
 */
#include "report/labels.hpp"

namespace rostermark {

// Row r is the header of the class whose ClassOrder is r.
const std::array<std::string_view, 22> kClassHeaders = {
    TrMark("none"),          // 0: class 0
    TrMark("Tank"),          // 1: class 2
    TrMark("Antitank"),      // 2: class 4
    TrMark("Artillery"),     // 3: class 8
    TrMark("Recon"),         // 4: class 3
    TrMark("Air Defense"),   // 5: class 9
    TrMark("Infantry"),      // 6: class 1
    TrMark("Fighter"),       // 7: class 10
    TrMark("Tactical Bomber"),   // 8: class 11
    TrMark("Anti-Aircraft"),     // 9: class 5
    TrMark("Fortification"),     // 10: class 6
    TrMark("Ground Transport"),  // 11: class 7
    TrMark("Level Bomber"),      // 12
    TrMark("Air Transport"),     // 13
    TrMark("Submarine"),         // 14
    TrMark("Destroyer"),         // 15
    TrMark("Battleship"),        // 16
    TrMark("Carrier"),           // 17
    TrMark("Naval Transport"),   // 18
    TrMark("Battle Cruiser"),    // 19
    TrMark("Cruiser"),           // 20
    TrMark("Light Cruiser")};    // 21

// The position is the ability number, so entries must not be reordered. One left out would still
// compile: later texts would move up a row and the last would be empty. Rows 2 and 22 share a
// text, so a text does not identify a number.
const std::array<std::string_view, 35> kAbilities = {
    "",
    "Tenacious Defense",
    "Aggressive Maneuver",
    "Elite Recon Veteran",
    "Tank Killer",
    "Marksman",
    "Mechanized Veteran",
    "Skilled Interceptor",
    "Skilled Assault",
    "Aggressive Attack",
    "Determined Defense",
    "Battlefield Intelligence",
    "First Strike",
    "Resilience",
    "Influence",
    "Fire Discipline",
    "Liberator",
    "Alpine Training",
    "All Weather Combat",
    "Forest Camouflage",
    "Combat Support",
    "Infiltration Tactics",
    "Aggressive Maneuver",
    "Skilled Reconnaissance",
    "Reconnaissance Movement",
    "Skilled Ground Attack",
    "Street Fighter",
    "Overwhelming Attack",
    "Superior Maneuver",
    "Extended Front",
    "Ferocious Defender",
    "Overwatch",
    "Devastating Fire",
    "Bridging",
    "Shock Tactics"};

// Takes a rank from ClassOrder, not a class: class 2 has rank 1 and reads "Tank". Rank 22 is past
// the last row, 21, and gives the empty text.
std::string_view ClassHeader(std::size_t row) {
    return row < kClassHeaders.size() ? kClassHeaders[row] : std::string_view{};
}

// Row 34 is the last one; Ability(35) returns an empty view.
std::string_view Ability(std::size_t row) {
    return row < kAbilities.size() ? kAbilities[row] : std::string_view{};
}

}  // namespace rostermark

/*
 * Holds the label tables and looks up a class header or a leader's ability by row, with a bounds
 * check. For a class header the row is the rank from ClassOrder, not the class itself: class 8 has
 * rank 3 and so reads "Artillery".
 */
#include "report/labels.hpp"

namespace rostermark {

// Row r is the header of the class whose ClassOrder is r.
const std::array<std::string_view, 22> kClassHeaders = {
    "none",          // 0: class 0
    "Tank",          // 1: class 2
    "Antitank",      // 2: class 4
    "Artillery",     // 3: class 8
    "Recon",         // 4: class 3
    "Air Defense",   // 5: class 9
    "Infantry",      // 6: class 1
    "Fighter",       // 7: class 10
    "Tactical Bomber",   // 8: class 11
    "Anti-Aircraft",     // 9: class 5
    "Fortification",     // 10: class 6
    "Ground Transport",  // 11: class 7
    "Level Bomber",      // 12
    "Air Transport",     // 13
    "Submarine",         // 14
    "Destroyer",         // 15
    "Battleship",        // 16
    "Carrier",           // 17
    "Naval Transport",   // 18
    "Battle Cruiser",    // 19
    "Cruiser",           // 20
    "Light Cruiser"};    // 21

// The position is the ability number, so entries must not be moved or removed. Rows 2 and 22 share
// a label, so the text alone does not tell which number it came from.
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

// Rank 22, that of class 22, is one past the last row and gives an empty view.
std::string_view ClassHeader(std::size_t row) {
    return row < kClassHeaders.size() ? kClassHeaders[row] : std::string_view{};
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view Ability(std::size_t row) {
    return row < kAbilities.size() ? kAbilities[row] : std::string_view{};
}

}  // namespace rostermark

#include "report/labels.hpp"

namespace rostermark {

const std::array<std::uint8_t, kLastUnitClass + 1> ClassOrder = {
    0, 6, 1, 4, 2, 9, 10, 11, 3, 5, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

const std::array<std::string_view, 22> kClassHeaders = {
    "none",          "Infantry",      "Tank",          "Recon",         "Antitank",
    "Anti-Aircraft", "Fortification", "Ground Transport", "Artillery",  "Air Defense",
    "Fighter",       "Tactical Bomber", "Level Bomber", "Air Transport", "Submarine",
    "Destroyer",     "Battleship",    "Carrier",       "Naval Transport", "Battle Cruiser",
    "Cruiser",       "Light Cruiser"};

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

std::string_view ClassHeader(std::size_t row) {
    return row < kClassHeaders.size() ? kClassHeaders[row] : std::string_view{};
}

std::string_view Ability(std::size_t row) {
    return row < kAbilities.size() ? kAbilities[row] : std::string_view{};
}

}  // namespace rostermark

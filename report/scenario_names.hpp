#pragma once
// How the outputs name and number a scenario, the same in every one of them
// but the classic report (which keeps its own words): by the name the saved
// game keeps for each record of its campaign, the one the game itself shows
// (its title, line 0 of its text file, where the saved game keeps none), and
// by its place in the campaign played, which the tallies tell.

#include <cstddef>
#include <string>
#include <string_view>

namespace rostermark {

struct Tallies;

// A scenario's name: `saved`, the saved game's name for its record, else
// `title`.
std::string ScenarioName(std::string_view saved, std::string_view title);

// The place of the saved game's scenario in the campaign played, from 1:
// every scenario finished raised one of the four tallies.
std::size_t CampaignPlace(const Tallies& tally);

// "6. Moscow 1941": a scenario's place and its name.
std::string NumberedName(std::size_t place, std::string_view name);

}  // namespace rostermark

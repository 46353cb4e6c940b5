/*
 * Chooses a scenario's name and works out its place from the tallies, which NumberedName joins
 * into one label.
 */
#include "report/scenario_names.hpp"

#include "report/roster.hpp"
#include "report/unit_columns.hpp"

namespace rostermark {

std::string ScenarioName(std::string_view saved, std::string_view title) {
    return std::string(saved.empty() ? title : saved);
}

std::size_t CampaignPlace(const Tallies& tally) {
    // Tallies of 2, 1, 0 and 2 give place 6.
    return std::size_t{1} + tally.bv + tally.v + tally.tv + tally.l;
}

std::string NumberedName(std::size_t place, std::string_view name) {
    return Concat({std::to_string(place), ". ", name});
}

}  // namespace rostermark

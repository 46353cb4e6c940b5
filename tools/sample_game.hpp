#pragma once
// The two game folders that the tools write: the small sample campaign checked
// in under examples/ (the demo and the golden report read it), and the largest
// game the tables hold, for the benchmark. Both are fixed: the same call always
// gives the same bytes.

#include <cstddef>

#include "tools/game_writer.hpp"

namespace rostermark::sample {

// A German campaign from Poland 1939 to the Caucasus and Stalingrad, saved
// during the Moscow scenario with twenty-odd core units (SAVE/GAME1.SAV), and
// the same army saved one scenario earlier, during Barbarossa
// (SAVE/EARLIER.SAV): since then one unit was lost, two joined, one was
// upgraded, one promoted and one refilled.
writer::GameSpec SampleGame();

// The same campaign as it was played, save after save: ten saves of one
// playthrough from Poland to Stalingrad (GAME1.SAV the latest) with units
// joining, upgraded, promoted, worn down and lost; two saves of a Barbarossa
// played first and given up for a reload from France (*-FIRST.SAV); and two
// saves of a second playthrough begun again with another army (AGAIN-*.SAV).
writer::GameSpec PlayedCampaign();

// Every table at or near its capacity: 10001 equipment records and names,
// 1000 units, 50 scenarios each with its text file, and as many unit names as
// the 100000-byte saved-game image still holds. Raises std::logic_error if the
// saved game would not fit.
writer::GameSpec LargestGame();

// The largest game, and beside its saved game `saves` earlier saves of the
// same campaign (RUN-000.SAV, ...) that lead up to it, each continuing the one
// before: scenarios finished and turns rising, kills and losses growing, the
// same units gaining experience and kills. Its history is the longest run the
// benchmark reads.
writer::GameSpec LargestRun(std::size_t saves);

// The saved game's image and where its tail must end.
inline constexpr std::size_t kSaveImageSize = 100000;

// Bytes of the saved game up to the end of its campaign state.
std::size_t SaveTailEnd(const writer::SaveSpec& save);

}  // namespace rostermark::sample

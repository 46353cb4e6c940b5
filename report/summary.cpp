/*
 * Works out prestige figures from a loaded save and weaves them into a report that already holds
 * the unit list. ComputeMapPrestige and TurnPrestige add up raw amounts, and Scaled applies the
 * save's percentage to each finished total. WriteSummary then edits the report by line position,
 * so its Put, Insert and Add calls depend on the order in which they run.
 */
#include "report/summary.hpp"

#include <array>
#include <string>

#include "gamedata/game_data.hpp"
#include "report/report_lines.hpp"

namespace rostermark {

// The product is taken unsigned because signed overflow is undefined in C++. For example, -7 at 50
// percent gives -350 and then -3, while 50000000 at 100 wraps to 705032704 and gives 7050327.
std::int32_t Scaled(std::int32_t x, std::int32_t pct) {
    auto product = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(pct));
    // INT32_MIN / 100 cannot overflow; truncation toward zero is C++'s own.
    return product / 100;
}

MapPrestige ComputeMapPrestige(const SavedGame& save) {
    std::uint32_t vh = 0, all = 0;
    for (const TMapCell& cell : save.map) {
        // Cells of weight 0 or 1 count towards neither total.
        if (cell.weight() <= 1) continue;
        std::uint32_t m = 0;
        if (save.playerSide == 0 && cell.victoryForSide0()) m = 80;
        if (save.playerSide == 1 && cell.victoryForSide1()) m = 80;
        // A victory cell of the player's side adds 80 to both totals, another counted cell 0 and
        // 40. With doubling above 1 these become 160 and 160, or 0 and 80.
        std::uint32_t a = m > 0 ? m : 40;
        if (cell.doubling() > 1) {
            m *= 2;
            a *= 2;
        }
        vh += m;
        all += a;
    }
    return {static_cast<std::int32_t>(vh), static_cast<std::int32_t>(all)};
}

// From turn 5 with limit 8, entries 6, 7 and 8 are summed; a limit at or before the current turn
// gives 0. Scaling the sum once truncates once: three turns of 25 at 50 percent give 37, not 36.
std::int32_t TurnPrestige(const SavedGame& save, int limit) {
    std::uint32_t sum = 0;
    const int last = limit < kLastPrestigeTurn ? limit : kLastPrestigeTurn;
    for (int t = save.currentTurn + 1; t <= last; ++t)
        sum += save.turnPrestige[static_cast<std::size_t>(t)];
    return Scaled(static_cast<std::int32_t>(sum), save.prestigePercentage);
}

namespace {

struct OutcomeRow {
    Outcome outcome;
    const char* label;
    const char* loss;
    const char* win;
};

// The first three rows must stay in the order of the turn limits in WriteSummary, which pairs them
// by index.
constexpr std::array<OutcomeRow, 4> kOutcomeRows = {{
    {Outcome::BV, "BV: ", "BV: Loss", "BV: Win"},
    {Outcome::V, "V: ", "V: Loss", "V: Win"},
    {Outcome::TV, "TV: ", "TV: Loss", "TV: Win"},
    {Outcome::Ls, "Ls: ", "Ls: Loss", "Ls: Win"},
}};

std::string CountsLine(const char* title, const std::array<std::int32_t, 8>& v) {
    static constexpr std::array<const char*, 8> kNames = {"AD",  "AT", "ATY", "INF",
                                                          "REC", "TK", "FTR", "TB"};
    std::string line = title;
    for (std::size_t i = 0; i < 8; ++i) {
        line += i == 0 ? "  " : "  ;  ";
        line += kNames[i];
        line += ' ';
        line += std::to_string(v[i]);
    }
    return line;
}

}  // namespace

void WriteSummary(const std::filesystem::path& gameDir, GameData& game, std::int32_t armyValue,
                  ReportLines& report) {
    const SavedGame& save = game.save;
    const TCampaignState& state = save.campaignState;
    using std::to_string;

    const MapPrestige map = ComputeMapPrestige(save);
    // Takes the place of the blank line that WriteUnitList puts before its first class header.
    report.Put(0, "Total army value " + to_string(armyValue) + " " + "Current prestige is " +
                      to_string(save.currentPrestige));
    report.Insert(1, "");
    report.Add("");
    report.Add(CountsLine("Total killed:", save.kills));
    report.Add(CountsLine("Total lost:", save.losses));
    report.Add("");
    report.Add("BV " + to_string(save.bvTally));
    report.Add("V " + to_string(save.vTally));
    report.Add("TV " + to_string(save.tvTally));
    report.Add("L " + to_string(save.lTally));
    // Moves the army line to position 1 and the blank line to 2, where the outcome rows go in
    // next.
    report.Insert(0, "Current scenario: " + state.scenarioNames(state.scenarioIndex()) +
                         "; VH prestige is " +
                         to_string(Scaled(map.VHPrestige, save.prestigePercentage)) +
                         "; All hex prestige is " +
                         to_string(Scaled(map.AllHexPrestige, save.prestigePercentage)));

    const TScenarioRecord current = game.campaign.Record(state.scenarioIndex());
    for (std::size_t k = 0; k < kOutcomeRows.size(); ++k) {
        const OutcomeRow& row = kOutcomeRows[k];
        const std::uint16_t n = NextScenario(game.campaign, state, row.outcome);
        std::string line;
        // Both end codes are ruled out before n is used as a record number.
        if (n == kEndAsLoss) {
            line = row.loss;
        } else if (n == kEndAsWin) {
            line = row.win;
        } else {
            const std::uint16_t cap = game.campaign.Record(n).cap();
            line = row.label + to_string(current.OutcomeValue(row.outcome)) + "; " +
                   ScenarioTitle(gameDir, game, n) + "; cap " + to_string(cap);
        }
        report.Insert(2 + k, line);
    }

    const std::array<int, 3> limits = {save.bvTurnLimit, save.vTurnLimit, save.tvTurnLimit};
    // Declared outside the loop because the fourth row reuses the last figure, the one for the TV
    // limit.
    std::string figure;
    for (std::size_t k = 0; k < 3; ++k) {
        figure = to_string(TurnPrestige(save, limits[k]));
        report.Put(2 + k, report.Get(2 + k) + "; turn prestige: " + figure);
    }
    report.Put(5, report.Get(5) + "; turn prestige: " + figure);

    report.Add("");
    report.Add("* <- original core or experienced prototype");
    report.Add("*** <- inexperienced core or new prototype");
}

}  // namespace rostermark

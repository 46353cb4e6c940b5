#include "app/report_run.hpp"

#include <exception>
#include <memory>

#include "gamedata/game_data.hpp"
#include "platform/paths.hpp"
#include "report/report_lines.hpp"
#include "report/summary.hpp"

namespace rostermark {

std::string RunOutcome::Text() const {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

RunOutcome RunOutcome::Report(std::vector<std::string> lines) {
    return {Kind::Report, std::move(lines), {}};
}

RunOutcome RunOutcome::NoCore() { return {Kind::NoCoreUnits, {kNoCoreUnits}, {}}; }

RunOutcome RunOutcome::Error(std::string detail) { return {Kind::Error, {}, std::move(detail)}; }

namespace {

RunOutcome Run(const std::filesystem::path& saveFile, const Options& options) {
    // A relative name would give a folder part of "" and so the root folder.
    // On Windows every "/" becomes "\": the folder-part rule sees only "\" and ":".
    const std::filesystem::path file = std::filesystem::absolute(saveFile).make_preferred();
    const std::filesystem::path gameDir = GameDir(file);

    auto game = std::make_unique<GameData>();  // large fixed tables: keep them off the stack
    LoadGameTables(gameDir, *game);
    ReadSavedGame(file, game->save);
    ReadCampaign(gameDir, *game);

    ReportLines report;
    const UnitListResult list = WriteUnitList(*game, options, report);
    if (!list.anyListed) return RunOutcome::NoCore();
    WriteSummary(gameDir, *game, list.ArmyValue, report);
    return RunOutcome::Report(report.lines());
}

}  // namespace

RunOutcome ReportRun(const std::filesystem::path& saveFile, const Options& options) {
    try {
        return Run(saveFile, options);
    } catch (const std::bad_alloc&) {
        return RunOutcome::Error("out of memory");
    } catch (const std::exception& e) {
        return RunOutcome::Error(e.what());
    } catch (...) {
        return RunOutcome::Error("unexpected failure");
    }
}

}  // namespace rostermark

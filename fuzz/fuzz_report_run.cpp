// A whole report run over a game folder written from the input. Input: framed
// parts equip97.txt, gui97.txt, equip97.eqp, the saved game (see
// SaveFileFrom), the campaign file, one scenario text and an options byte.
// The campaign file is stored under the name the saved game gives, and the
// scenario text under every text-file name the campaign's records lead to, so
// that the fuzzer spends its time on the contents rather than on names.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

#include "app/report_run.hpp"
#include "app/report_text.hpp"
#include "fuzz/fuzz_input.hpp"
#include "gamedata/campaign.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/error.hpp"

using namespace rostermark;
namespace fs = std::filesystem;

namespace {

bool Storable(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("\\/:") == std::string::npos;
}

std::string CampaignNameOf(const std::vector<std::uint8_t>& file) {
    static auto save = std::make_unique<SavedGame>();
    save->saveImage.fill(0);
    std::copy_n(file.begin(), std::min(file.size(), save->saveImage.size()), save->saveImage.begin());
    try {
        DecodeSavedGame(*save);
    } catch (const GameError&) {
        return {};
    }
    return save->campaignState.campaignFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitParts({data, size}, 7);
    const fs::path& dir = fuzz::FreshScratchDir();
    fs::create_directory(dir / "SAVE");
    fs::create_directory(dir / "SCENARIO");
    fuzz::WriteBytes(dir / "equip97.txt", parts[0]);
    fuzz::WriteBytes(dir / "gui97.txt", parts[1]);
    fuzz::WriteBytes(dir / "equip97.eqp", parts[2]);
    const auto saveFile = fuzz::SaveFileFrom(parts[3]);
    fuzz::WriteBytes(dir / "SAVE" / "GAME1.SAV", saveFile);

    std::set<std::string> written;
    const std::string campaignName = CampaignNameOf(saveFile);
    if (Storable(campaignName)) {
        fuzz::WriteBytes(dir / "SCENARIO" / campaignName, parts[4]);
        written.insert(campaignName);
    }
    auto campaign = std::make_unique<CampaignImage>();
    std::copy_n(parts[4].begin(), std::min(parts[4].size(), campaign->bytes.size()),
                campaign->bytes.begin());
    for (std::size_t i = 0; i < kScenarioSlots; ++i) {
        std::string name = campaign->Record(i).scenarioFile();
        if (name.size() >= 3) name.resize(name.size() - 3);
        name += "txt";
        if (Storable(name) && written.insert(name).second)
            fuzz::WriteBytes(dir / "SCENARIO" / name, parts[5]);
    }

    const std::uint8_t bits = parts[6].empty() ? 0xFF : parts[6][0];
    Options options;
    options.Name = bits & 1;
    options.Nation = bits & 2;
    options.Overstr = bits & 4;
    options.Killed = bits & 8;
    options.Ezboard = bits & 16;

    const ReportView view{Format::Classic, options};
    const RunOutcome outcome = ReportRun(dir / "SAVE" / "GAME1.SAV", view.columns());
    std::vector<std::string> lines;
    if (outcome.kind == RunOutcome::Kind::Report) lines = ShownLines(outcome, view, nullptr);
    if (std::getenv("ROSTERMARK_FUZZ_SHOW") != nullptr)  // for looking at one input by hand
        std::fprintf(stderr, "%s%s\n", JoinLines(lines, "\n").c_str(), outcome.detail.c_str());
    switch (outcome.kind) {
        case RunOutcome::Kind::Error:
            if (outcome.detail.empty() || outcome.game) std::abort();
            break;
        case RunOutcome::Kind::NoCoreUnits:
            if (!outcome.roster.noCoreUnits() || !outcome.game) std::abort();
            break;
        case RunOutcome::Kind::Report:
            // At least the head, the outcome rows, one class block and the tail.
            if (lines.size() < 20) std::abort();
            for (const auto& line : lines)
                if (line.find("\r\n") != std::string::npos) std::abort();
            break;
    }
    return 0;
}

/*
 * Loads a campaign file into a fixed image and answers from it what follows each outcome of a
 * scenario. ReadCampaign must fill the image first; the records are then views into its bytes, not
 * copies. FollowOutcome combines a record's choice with the conditions of the saved game, and
 * NextScenario applies it to the current scenario. LoadScenarioTitles runs that for the four
 * outcomes and stores each title or its error, which ScenarioTitles hands out later without
 * touching a file. File names found in the game's data pass CheckPlainFileName before they are
 * opened.
 */
#include "gamedata/campaign.hpp"

#include <algorithm>
#include <cstring>

#include "gamedata/game_files.hpp"
#include "gamedata/saved_game.hpp"
#include "gamedata/text_list.hpp"
#include "platform/codepage.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"
#include "platform/translation.hpp"

namespace rostermark {

std::string TScenarioRecord::scenarioFile() const {
    return ByteView(std::span(p_, kScenarioRecordSize), "scenario record")
        .text(kScenarioFileAt, kScenarioFileSize);
}

// Ls leaves the switch for the return below, so every path returns a value. A number outside the
// enum would count as a loss too.
std::uint16_t TScenarioRecord::OutcomeValue(Outcome o) const {
    switch (o) {
        case Outcome::BV: return bvValue();
        case Outcome::V: return vValue();
        case Outcome::TV: return tvValue();
        case Outcome::Ls: break;
    }
    return lossValue();
}

TNextChoice TScenarioRecord::OutcomeNext(Outcome o) const {
    switch (o) {
        case Outcome::BV: return bvNext();
        case Outcome::V: return vNext();
        case Outcome::TV: return tvNext();
        case Outcome::Ls: break;
    }
    return lossNext();
}

TScenarioRecord CampaignImage::Record(std::size_t i) const {
    // The check comes before the pointer is formed. The last record, 49, ends at 44 + 636 * 50 =
    // 31844, inside the 31944 bytes. The record points into this image, so it must not outlive it,
    // and it shows new data if the image is filled again.
    if (i >= kScenarioSlots)
        throw GameError(source, Said{TrMark("scenario index {index} is outside the 50 scenario records"),
                                     {{"index", std::to_string(i)}}});
    return TScenarioRecord(bytes.data() + kScenarioRecordsAt + kScenarioRecordSize * i);
}

void CheckPlainFileName(const std::string& name, const std::string& what) {
    if (name.find_first_of("\\/:") != std::string::npos)
        throw GameError(what, Said{TrMark("file name \"{name}\" leads outside the game's SCENARIO folder"),
                                   {{"name", name}}});
#ifdef _WIN32
    // Windows opens a device for such a name, in any folder.
    if (IsReservedDeviceName(name))
        throw GameError(what, Said{TrMark("file name \"{name}\" is a Windows device name"), {{"name", name}}});
#endif
}

namespace {

std::unique_ptr<GameFile> OpenScenarioFolderFile(const GameFiles& files, const std::string& name,
                                                 const TextDecoder* names) {
    // ASCII bytes read the same once decoded, so a second name would add nothing. Without the
    // cast, a byte such as 0xE9 is negative where char is signed and would pass as ASCII.
    const bool ascii =
        std::ranges::all_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || names == nullptr) return files.Open({"SCENARIO", name});
    return files.Open({"SCENARIO", name}, (*names)(name));
}

}  // namespace

void ReadCampaign(const GameFiles& files, const TCampaignState& state, const std::string& saveName,
                  CampaignImage& campaign, const TextDecoder* names) {
    std::string name = state.campaignFile();
    // Every saved game of a campaign names its file; an empty or zeroed file
    // names none, and the name would be the SCENARIO folder itself.
    if (name.empty())
        throw GameError(saveName, Said{TrMark("not a saved game of this game (no campaign file named in it)"), {}});
    CheckPlainFileName(name, "campaign file named in " + saveName);
    const std::unique_ptr<GameFile> file = OpenScenarioFolderFile(files, name, names);
    // Set before the read because Record and ScenarioTitle name this source in their errors.
    campaign.source = file->name();
    const std::size_t got = file->ReadAtMost(campaign.bytes);
    // Clears what an earlier campaign may have left in the image. With a file of 2000 bytes,
    // record 4 starts at 2588 and so reads as empty.
    std::memset(campaign.bytes.data() + got, 0, campaign.bytes.size() - got);  // zero past its end
}

OutcomeNext FollowOutcome(const CampaignImage& campaign, std::size_t index, Outcome o,
                          const TCampaignState& state) {
    OutcomeNext next;
    next.choice = campaign.Record(index).OutcomeNext(o);
    // Condition 0 means none, and testing it first keeps conditionFlags from being asked for a
    // number outside 1 to 621. The choice {1, 3, 254} gives 254 once condition 3 is met, else 1.
    next.alternativeTaken = next.choice.condition != 0 && state.conditionFlags(next.choice.condition);
    next.next = next.alternativeTaken ? next.choice.alternative : next.choice.defaultScenario;
    return next;
}

std::uint16_t NextScenario(const CampaignImage& campaign, const TCampaignState& state, Outcome o) {
    return FollowOutcome(campaign, state.scenarioIndex(), o, state).next;
}

// Both end codes lie above the 50 slots, so they cannot clash with an index: 49 is a scenario, 50
// is outside the records.
NextKind KindOfNext(std::uint16_t next) {
    if (next == kEndAsWin) return NextKind::Win;
    if (next == kEndAsLoss) return NextKind::Loss;
    return next < kScenarioSlots ? NextKind::Scenario : NextKind::OutsideRecords;
}

bool IsEmptyRecord(const CampaignImage& campaign, std::size_t index) {
    return campaign.Record(index).scenarioFile().empty();
}

std::string ScenarioTitle(const GameFiles& files, const CampaignImage& campaign, std::size_t index,
                          const TextDecoder* names) {
    std::string name = campaign.Record(index).scenarioFile();
    CheckPlainFileName(name, "scenario " + std::to_string(index) + " of " + campaign.source);
    // The dot stays: "FIRST.SCN" becomes "FIRST." and then "FIRST.txt". The name was checked above
    // as the record holds it.
    if (name.size() >= 3) name.resize(name.size() - 3);
    TextList text;
    text.ReadFirstLine(*OpenScenarioFolderFile(files, name + "txt", names));
    return std::string(text.Line(0));
}

// Throws for an index that was not loaded, and raises a stored error again on each request. The
// reference holds only until the next Add or AddFailure, which may move the entries.
const std::string& ScenarioTitles::Title(std::size_t index) const {
    for (const Entry& e : entries_) {
        if (e.index != index) continue;
        if (e.error) std::rethrow_exception(e.error);
        return e.title;
    }
    throw GameError(Said{TrMark("scenario {index}"), {{"index", std::to_string(index)}}},
                    Said{TrMark("its title was not read"), {}});
}

void ScenarioTitles::Add(std::size_t index, std::string title) {
    entries_.push_back({index, std::move(title), nullptr});
}

// `error` must not be null, since Title takes a null one to mean that the title was read.
void ScenarioTitles::AddFailure(std::size_t index, std::exception_ptr error) {
    entries_.push_back({index, {}, std::move(error)});
}

ScenarioTitles LoadScenarioTitles(const GameFiles& files, const CampaignImage& campaign,
                                  const TCampaignState& state, const TextDecoder* names) {
    return LoadScenarioTitles(campaign, state, [&](std::size_t index) {
        return ScenarioTitle(files, campaign, index, names);
    });
}

ScenarioTitles LoadScenarioTitles(const CampaignImage& campaign, const TCampaignState& state,
                                  const std::function<std::string(std::size_t index)>& title) {
    ScenarioTitles titles;
    std::vector<std::uint16_t> read;
    for (Outcome o : {Outcome::BV, Outcome::V, Outcome::TV, Outcome::Ls}) {
        std::uint16_t n = 0;
        try {
            n = NextScenario(campaign, state, o);
        } catch (const GameError&) {
            // Only GameError ends the loop; the titles gathered so far are kept.
            break;
        }
        // Endings have no title, and a scenario reached by two outcomes is read once. An index
        // outside the records is not skipped: ScenarioTitle throws for it, and that error is
        // stored below.
        if (n == kEndAsWin || n == kEndAsLoss || std::ranges::find(read, n) != read.end()) continue;
        read.push_back(n);
        try {
            titles.Add(n, title(n));
        } catch (...) {
            titles.AddFailure(n, std::current_exception());
        }
    }
    return titles;
}

}  // namespace rostermark

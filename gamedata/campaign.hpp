#pragma once
// The campaign file: the records of its scenarios, which scenario follows an
// outcome, and a scenario's title from its text file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/bytes.hpp"

namespace rostermark {

struct TCampaignState;

inline constexpr std::size_t kCampaignImageSize = 31944;
inline constexpr std::size_t kScenarioRecordsAt = 44;
inline constexpr std::size_t kScenarioRecordSize = 636;

// Next-scenario codes that end the campaign.
inline constexpr std::uint16_t kEndAsWin = 254;
inline constexpr std::uint16_t kEndAsLoss = 255;

// The four outcomes of a scenario, in report order.
enum class Outcome { BV = 0, V = 1, TV = 2, Ls = 3 };

// Which scenario follows an outcome. (`default` is a keyword here, hence the
// longer name.)
struct TNextChoice {
    std::uint16_t defaultScenario = 0;
    std::uint16_t condition = 0;
    std::uint16_t alternative = 0;
};

// One 636-byte scenario record, read in place.
class TScenarioRecord {
public:
    static constexpr std::size_t kCapAt = 0;            // u16
    static constexpr std::size_t kScenarioFileAt = 8;   // 20 characters
    static constexpr std::size_t kScenarioFileSize = 20;
    static constexpr std::size_t kBvValueAt = 88;       // u16 each
    static constexpr std::size_t kVValueAt = 170;
    static constexpr std::size_t kTvValueAt = 252;
    static constexpr std::size_t kLossValueAt = 334;
    static constexpr std::size_t kBvNextAt = 416;       // TNextChoice, 6 bytes each
    static constexpr std::size_t kVNextAt = 446;
    static constexpr std::size_t kTvNextAt = 476;
    static constexpr std::size_t kLossNextAt = 506;

    explicit TScenarioRecord(const std::uint8_t* bytes) : p_(bytes) {}

    std::uint16_t cap() const { return LoadLE16(p_ + kCapAt); }
    // Up to the first NUL, at most 20 characters.
    std::string scenarioFile() const;
    std::uint16_t bvValue() const { return LoadLE16(p_ + kBvValueAt); }
    std::uint16_t vValue() const { return LoadLE16(p_ + kVValueAt); }
    std::uint16_t tvValue() const { return LoadLE16(p_ + kTvValueAt); }
    std::uint16_t lossValue() const { return LoadLE16(p_ + kLossValueAt); }
    TNextChoice bvNext() const { return Choice(kBvNextAt); }
    TNextChoice vNext() const { return Choice(kVNextAt); }
    TNextChoice tvNext() const { return Choice(kTvNextAt); }
    TNextChoice lossNext() const { return Choice(kLossNextAt); }

    std::uint16_t OutcomeValue(Outcome o) const;
    TNextChoice OutcomeNext(Outcome o) const;

private:
    // `default`, `condition`, `alternative`: three u16.
    TNextChoice Choice(std::size_t at) const {
        return {LoadLE16(p_ + at), LoadLE16(p_ + at + 2), LoadLE16(p_ + at + 4)};
    }
    const std::uint8_t* p_;
};

// The first 31944 bytes of the campaign file, zero past a shorter file's end.
struct CampaignImage {
    std::array<std::uint8_t, kCampaignImageSize> bytes{};
    std::string source;

    // Record i (0 to 49); raises GameError outside that range.
    TScenarioRecord Record(std::size_t i) const;
};

class TextDecoder;
class GameFiles;

// Names of files that come from game files (the campaign file, the scenario
// text files) are looked for as their bytes are written and, when they hold
// letters outside ASCII, also as `names` decodes them to UTF-8: a folder
// copied from Windows to another system keeps such names in UTF-8. Without a
// decoder only the bytes are looked for.

// Reads GameDir + "SCENARIO" + the campaign file named in the campaign state
// (of the saved game `saveName`, for details) into `campaign`. A name holding
// "\\", "/" or ":" is refused, so that the file stays inside the game's folder;
// a state that names no file is not of a saved game of this game.
void ReadCampaign(const GameFiles& files, const TCampaignState& state, const std::string& saveName,
                  CampaignImage& campaign, const TextDecoder* names = nullptr);

// What follows outcome `o` of scenario `index`: the one reading of the
// campaign's arrows, for the report and the campaign map. The choice as the
// record holds it, and what follows with the saved game's conditions: the
// alternative when the choice names a condition the state has met, else the
// default. Raises GameError for an index outside the 50 records or a
// condition outside 1 to 621.
struct OutcomeNext {
    TNextChoice choice;
    bool alternativeTaken = false;
    std::uint16_t next = 0;  // 254, 255 or a scenario index, which may be outside the records
};
OutcomeNext FollowOutcome(const CampaignImage& campaign, std::size_t index, Outcome o,
                          const TCampaignState& state);

// 254, 255 or the index of the scenario that follows outcome `o` of the
// current scenario (FollowOutcome of the current scenario).
std::uint16_t NextScenario(const CampaignImage& campaign, const TCampaignState& state, Outcome o);

// What a next-scenario code names: the end of the campaign as a win or a
// loss, one of the 50 records, or none.
enum class NextKind { Scenario, Win, Loss, OutsideRecords };
NextKind KindOfNext(std::uint16_t next);

// A record without a scenario: its scenario file's name is empty. A
// campaign file shorter than its 50 records leaves such records at its end.
bool IsEmptyRecord(const CampaignImage& campaign, std::size_t index);

// Line 0 of the text file of scenario `index`: its file name with the last
// three characters (when it has three) replaced by "txt", beside the campaign
// file.
std::string ScenarioTitle(const GameFiles& files, const CampaignImage& campaign, std::size_t index,
                          const TextDecoder* names = nullptr);

// The titles of the scenarios that the current scenario's outcomes lead to,
// read while the game loads so that the report reads no file. A title that
// could not be read keeps its error until the report asks for it, so that the
// report fails where and as it would have failed reading the file itself.
class ScenarioTitles {
public:
    // The title of scenario `index`, or its reading's error raised again.
    const std::string& Title(std::size_t index) const;

    void Add(std::size_t index, std::string title);
    void AddFailure(std::size_t index, std::exception_ptr error);

private:
    struct Entry {
        std::size_t index = 0;
        std::string title;
        std::exception_ptr error;
    };
    std::vector<Entry> entries_;  // at most four
};

// Reads the title of each outcome's next scenario, in outcome order. Stops at
// an outcome whose next scenario cannot be told: the report raises that same
// error before it needs any later title.
ScenarioTitles LoadScenarioTitles(const GameFiles& files, const CampaignImage& campaign,
                                  const TCampaignState& state, const TextDecoder* names = nullptr);
// The same with each title from `title` (index -> title, raising as
// ScenarioTitle does), which may have read it before.
ScenarioTitles LoadScenarioTitles(const CampaignImage& campaign, const TCampaignState& state,
                                  const std::function<std::string(std::size_t index)>& title);

// Refuses a file name from a game file that could leave its folder or, on
// Windows, name a device (IsReservedDeviceName).
void CheckPlainFileName(const std::string& name, const std::string& what);

}  // namespace rostermark

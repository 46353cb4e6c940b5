#include "report/unit_list.hpp"

#include <algorithm>
#include <string>

#include "gamedata/game_data.hpp"
#include "platform/error.hpp"
#include "report/labels.hpp"
#include "report/report_lines.hpp"

namespace rostermark {

namespace {

std::string UnitWhere(std::size_t slot) { return "unit " + std::to_string(slot); }

const TEquipRecord& Equipment(const GameData& game, std::uint16_t id, std::size_t slot,
                              const char* what) {
    if (id >= kEquipSlots)
        throw GameError(UnitWhere(slot), std::string(what) + " " + std::to_string(id) +
                                             " is outside the equipment table");
    return game.equipTable[id];
}

// Status bit 0x04 or an exclusion mark leaves a unit out of the list.
bool Skipped(const TUnitRecord& u) { return (u.status() & 0x04) != 0 || u.excludeMark() != 0; }

constexpr std::string_view kBlankColumn = "     ; ";

}  // namespace

std::vector<std::size_t> SortedUnitOrder(const GameData& game) {
    const std::size_t n = game.save.unitCount;
    // Ranks are one-to-one with classes, so "rank above, or same class and
    // equipment id above" is exactly "rank:id key above".
    std::vector<std::uint32_t> keys(n);
    std::vector<std::uint32_t> slots(n);
    for (std::size_t k = 0; k < n; ++k) {
        const TUnitRecord& u = game.save.UnitTable[k];
        std::uint8_t cls = Equipment(game, u.equipId(), k, "equipment id").unitClass();
        if (cls > kLastUnitClass)
            throw GameError(UnitWhere(k), "class " + std::to_string(cls) + " of equipment " +
                                              std::to_string(u.equipId()) +
                                              " is outside the class table (0 to 22)");
        keys[k] = std::uint32_t{ClassOrder[cls]} << 16 | u.equipId();
        slots[k] = static_cast<std::uint32_t>(k);
    }
    // The game's own exchange sort; its order for equal keys is part of the
    // report. For each i, j runs down from the end and swaps whenever the key at
    // j is below the one now at i. The record at i is held in `key`/`slot`
    // meanwhile, and a block of positions whose smallest key is not below it
    // would swap nothing, so it is passed over whole (a loop the compiler turns
    // into vector code).
    constexpr std::size_t kBlock = 16;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::uint32_t key = keys[i];
        std::uint32_t slot = slots[i];
        std::size_t j = n;  // positions j to n - 1 are done
        while (j > i + 1) {
            std::size_t count = 1;
            if (j - (i + 1) >= kBlock) {
                const std::uint32_t* block = keys.data() + (j - kBlock);
                std::uint32_t least = 0xFFFFFFFF;
                for (std::size_t q = 0; q < kBlock; ++q) least = std::min(least, block[q]);
                if (least >= key) {
                    j -= kBlock;
                    continue;
                }
                count = kBlock;
            }
            for (; count > 0; --count) {
                --j;
                if (keys[j] < key) {
                    std::swap(keys[j], key);
                    std::swap(slots[j], slot);
                }
            }
        }
        keys[i] = key;
        slots[i] = slot;
    }
    std::vector<std::size_t> order(slots.begin(), slots.end());
    return order;
}

std::string UnitLine(const GameData& game, const Options& options, const TUnitRecord& u,
                     std::size_t slot) {
    const TextList& names = game.EquipNames;
    std::string line;
    line.reserve(128);  // room for every column: one allocation per line
    if (options.Name) {
        if (u.flags() & 0x02)
            line += game.save.Name(game.save.NameList2, u.nameIndex());
        else if (u.flags() & 0x04)
            line += game.save.Name(game.save.NameList1, u.nameIndex());
        else
            line += names.Line(u.equipId());
        line += " ; ";
    }
    line += names.Line(u.equipId());
    line += ' ';
    if (u.transportId() != 0) {
        Equipment(game, u.transportId(), slot, "transport id");
        line += '(';
        line += names.Line(u.transportId());
        line += ") ";
    }
    line += "; ";
    line += std::to_string(u.bars());
    line += " bars ; ";
    line += std::to_string(u.experience());
    line += " exp. ; ";
    if (u.leader() != 0) {
        line += Ability(game.save.LeaderAbility(u.leader()));
        line += " ; ";
    } else {
        line += kBlankColumn;
    }
    if (options.Nation) {
        line += NationName(game.NationNames, game.equipTable[u.equipId()].nationMask());
        line += " ; ";
    }
    if (options.Overstr) {
        if (u.strength() <= 10) {
            line += kBlankColumn;
        } else {
            line += std::to_string(u.strength());
            line += " str. ; ";
        }
    }
    if (options.Killed) {
        int k = 0;
        for (std::size_t i = 0; i < 8; ++i) k += u.kills(i);
        if (k == 0) {
            line += kBlankColumn;
        } else {
            line += std::to_string(k);
            line += " killed ; ";
        }
    }
    return line;
}

UnitListResult WriteUnitList(const GameData& game, const Options& options, ReportLines& report) {
    const std::vector<std::size_t> order = SortedUnitOrder(game);
    report.Clear();
    UnitListResult result;
    std::uint32_t armyValue = 0;  // wraps like the game's 32-bit sum
    int previousClass = -1;       // no class byte equals it
    for (std::size_t slot : order) {
        const TUnitRecord& u = game.save.UnitTable[slot];
        if (Skipped(u)) continue;
        const int cls = game.equipTable[u.equipId()].unitClass();
        if (cls != previousClass) {
            std::string header(ClassHeader(ClassOrder[static_cast<std::size_t>(cls)]));
            if (options.Ezboard) header = "[u]" + header + "[/u]";
            report.Add("");
            report.Add(header);
            previousClass = cls;
        }
        std::string line = UnitLine(game, options, u, slot);
        if (u.flags() & 0x10) {
            line.insert(0, u.experience() == 0 ? "*** " : "* ");
        } else {
            std::uint32_t cost = game.equipTable[u.equipId()].cost();
            if (u.transportId() != 0) cost += game.equipTable[u.transportId()].cost();
            armyValue += cost * 12u;
        }
        report.Add(line);
        result.anyListed = true;
    }
    result.ArmyValue = static_cast<std::int32_t>(armyValue);
    return result;
}

}  // namespace rostermark

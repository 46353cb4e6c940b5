/*
 * Tells a campaign's history from a saved game and its archived snapshots, and keeps the finished
 * page on disk for the next time it is asked for. HistoryPageOf reads the save and tries the kept
 * page, which StillMade compares with the save, the archive's listing and the game's files. If it
 * no longer holds, TellHistory reads the history through a HistoryIndex, the page is made from it,
 * and the stamps gathered on the way are written beside it. Errors leave Failure as text, empty
 * when the step succeeded.
 */
#include "app/report_run.hpp"

#include <new>

#include "app/report_text.hpp"
#include "app/run_steps.hpp"
#include "app/version.hpp"
#include "archive/archive.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/ascii.hpp"
#include "platform/codepage.hpp"
#include "report/history_reading.hpp"

namespace rostermark {

// fileOf is called after this function has returned, so it holds its own copy of the folder; with
// an empty archive it stays unset. Campaign folder names that differ only in ASCII case lead to
// one index file.
HistoryIndex::Settings IndexSettings(const std::filesystem::path& archive, const TextDecoder* names) {
    HistoryIndex::Settings settings;
    // The code page the game's file names are looked up in.
    settings.encoding = names != nullptr ? names->encoding() : std::string(kDefaultEncoding);
    if (!archive.empty())
        settings.fileOf = [archive](std::string_view campaignFile) {
            // The campaigns whose snapshots one listing gathers share one index.
            return archive / ".index" / (AsciiLowered(CampaignFolderName(campaignFile)) + ".index");
        };
    return settings;
}

// A given `index` is used as it is; without one, an archive folder gets an index for this call
// alone. `listed` hears of a listing before ReadHistory gets it, which lets HistoryPageOf stamp
// the snapshots before they are read.
ToldHistory TellHistory(const SaveInput& save, const std::filesystem::path& archiveFolder, Columns columns,
                        bool campaignMap, const TextDecoder* names, HistoryIndex* index, GrowingHistory* growing,
                        const std::function<void(std::string_view campaignFile, const SnapshotFiles& listing)>& listed) {
    ToldHistory told;
    told.detail = Failure([&] {
        if (save.folder != nullptr) throw GameError(save.name, "the history is told of a saved game on disk");
        const Archive archive(archiveFolder);
        const auto snapshotsOf = [&archive, &listed](std::string_view campaignFile) {
            Archive::Listing listing = archive.Snapshots(campaignFile);
            SnapshotFiles files{std::move(listing.snapshots), std::move(listing.leftOut)};
            if (listed) listed(campaignFile, files);
            return files;
        };
        std::optional<HistoryIndex> own;
        if (index == nullptr && !archiveFolder.empty()) index = &own.emplace(IndexSettings(archiveFolder, names));
        HistoryReading reading =
            ReadHistory(save.file, snapshotsOf, columns, names, campaignMap, save.held, index, growing);
        told.history = growing != nullptr ? growing->history() : std::make_shared<const History>(std::move(reading.history));
        told.leftOut = std::move(reading.leftOut);
    });
    // A failure part way may leave other fields filled. Only the detail is carried over, so the
    // caller has either a history or an error.
    if (!told.detail.empty()) told = {nullptr, std::move(told.detail), {}};
    return told;
}

namespace {

// What a page is asked as: its format, options, code page, line ends and
// language.
std::string AskedFor(const RunRequest& request, std::string_view eol) {
    // This text goes into both the page's file name and the request stored in the page. An option
    // that changes the page has to appear here, or two different requests would take each other's
    // page. With Name alone set and a width of 80 the line is "options 1 0 0 0 0 80".
    const Options& o = request.options;
    const MessageCatalog* catalog = CatalogInUse();
    std::string asked = "format ";
    asked += FormatOf(request.format).name;
    asked += "\noptions";
    for (bool b : {o.Name, o.Nation, o.Overstr, o.Killed, o.Ezboard}) asked += b ? " 1" : " 0";
    asked.append(" ").append(std::to_string(o.width));
    asked.append("\nencoding ").append(request.names != nullptr ? request.names->encoding() : std::string("raw"));
    asked.append("\neol ").append(eol == "\r\n" ? "crlf" : eol == "\n" ? "lf" : "other");
    asked.append("\nlanguage ").append(catalog != nullptr ? catalog->language() : std::string("en"));
    return asked;
}

// What made the page: the program (its version, what it was built with, its
// file) and the catalogue it speaks. None when the program's file cannot be
// told: a page is then neither taken nor kept.
std::optional<std::string> MadeBy() {
    const std::optional<DiskStamp> program = DiskStampOf(RunningProgram());
    if (!program) return std::nullopt;
    const MessageCatalog* catalog = CatalogInUse();
    std::string made = "rostermark ";
    made.append(kVersion).append("\n").append(kBuiltFrom).append("\n");
    // The stamp of the program's file can tell apart two builds that carry the same version texts.
    for (std::uint64_t n : {program->size, program->modified, program->device, program->identity})
        made.append(std::to_string(n)).append(" ");
    made.append("\ncatalogue ").append(std::to_string(catalog != nullptr ? catalog->fingerprint() : 0)).append("\n");
    return made;
}

// Fills 16 places from the right, so the length is fixed: 0x1f puts f at index 15, 1 at index 14
// and leaves zeros before them.
std::string Hex(std::uint64_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int k = 15; k >= 0; --k, n >>= 4) hex[static_cast<std::size_t>(k)] = kDigits[n & 15];
    return hex;
}

std::uint64_t DigestOf(std::string_view text) {
    return ContentDigest({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// True while everything `page` was made from is as it was.
bool StillMade(const KeptPage& page, const std::string& request, const RunRequest& asked,
               const std::string& saveName, const std::vector<std::uint8_t>& save) {
    // The save is digested only when its size agrees, and the archive is listed only when the save
    // matches. Request and save name are compared although the file name comes from them: that
    // name is a digest, which two requests could share.
    const std::filesystem::path gameDir = GameDir(DiskName(asked.save.file));
    if (page.request != request || page.saveFile != saveName || page.saveSize != save.size() ||
        page.saveDigest != ContentDigest(save) || page.gameDir != PathText(gameDir))
        return false;
    const Archive::Listing listing = Archive(asked.archive).Snapshots(page.campaignFile);
    if (listing.leftOut != page.listingLeftOut) return false;
    const std::optional<std::vector<KeptPage::Listed>> stamped = StampedListing(listing.snapshots);
    if (!stamped || *stamped != page.snapshots) return false;
    return !page.gameFiles.empty() && GameFilesStillSo(gameDir, page.gameFiles);
}

}  // namespace

std::filesystem::path KeptPageFile(const RunRequest& request, std::string_view eol) {
    // MadeBy is not part of the key. After the program changes, the old page is found under the
    // same name, fails the request comparison in StillMade and can be written over.
    const std::string key = PathText(DiskName(request.save.file)) + "\n" + AskedFor(request, eol);
    return request.archive / ".index" / (Hex(DigestOf(key)) + ".page");
}

HistoryPage HistoryPageOf(const RunRequest& request, std::string_view eol, bool keep) {
    HistoryPage page;
    // The saved game's bytes, read once: the page is checked against them and
    // the history read from them.
    std::optional<std::vector<std::uint8_t>> save;
    std::string made;
    std::filesystem::path pageFile;
    std::string saveName;
    // A kept page needs a save read from disk and an archive to lie in; otherwise `save` stays
    // empty and the history is told without keeping.
    if (keep && request.save.folder == nullptr && request.save.held == nullptr && !request.archive.empty()) {
        Failure([&] {
            const std::optional<std::string> program = MadeBy();
            if (!program) return;
            made = *program + AskedFor(request, eol);
            saveName = PathText(DiskName(request.save.file));
            pageFile = KeptPageFile(request, eol);
            BinaryGameFile in(DiskName(request.save.file));
            // Set last, so a filled `save` means that made, saveName and pageFile are filled too.
            // An error before this only turns keeping off.
            save = SaveFileBytes(in);
        });
    }
    const bool keeps = save.has_value();
    if (keeps) {
        const std::string failed = Failure([&] {
            std::optional<KeptPage> kept = ReadKeptPage(pageFile);
            if (kept && StillMade(*kept, made, request, saveName, *save)) page.kept = std::move(kept);
        });
        // The stored page is handed over in page.kept, and page.output stays unfilled.
        if (page.kept && failed.empty()) {
            page.leftOut = page.kept->leftOut;
            return page;
        }
        page.kept.reset();
    }

    // The history read, as RunPage reads it.
    const SaveInput input = save ? SaveInput::Held(request.save.file, *save) : request.save;
    std::optional<HistoryIndex> index;
    if (!request.archive.empty()) {
        // Made here and not left to TellHistory, so that it reports progress and can be asked
        // afterwards which game files it saw.
        HistoryIndex::Settings settings = IndexSettings(request.archive, request.names);
        settings.progress = request.progress;
        index.emplace(std::move(settings));
    }
    KeptPage keptNow;
    std::optional<std::vector<KeptPage::Listed>> stamped;
    const auto noteListing = [&](std::string_view campaignFile, const SnapshotFiles& listing) {
        // Stamped before any snapshot is read: one changed meanwhile is
        // found changed next time.
        if (!keeps) return;
        keptNow.campaignFile = std::string(campaignFile);
        keptNow.listingLeftOut = listing.leftOut;
        stamped = StampedListing(listing.snapshots);
    };
    ToldHistory told = TellHistory(input, request.archive, request.columns(), FormatOf(request.format).carriesFigures,
                                   request.names, index ? &*index : nullptr, nullptr, noteListing);
    // What the index holds goes before the page is made.
    std::vector<HistoryIndex::GameFileSeen> gameFiles;
    if (index) gameFiles = index->GameFilesSeen();
    // Noted before the reset empties the optional, for the test that decides on keeping.
    const bool indexed = index.has_value();
    index.reset();
    // Copied, because told.leftOut is moved into the outcome further down.
    page.leftOut = told.leftOut;
    if (!told.history) {
        page.detail = std::move(told.detail);
        return page;
    }
    RunOutcome outcome;
    outcome.kind = RunOutcome::Kind::Report;
    outcome.history = std::move(told.history);
    outcome.leftOut = std::move(told.leftOut);
    page.detail = Failure([&] {
        page.output = PageOutput(outcome, Page::History, {request.format, request.options}, request.names);
    });
    // Keeping needs a page made without error, the save's bytes, a stamped listing and the game
    // files the index saw. Without them the caller still gets the page or its error.
    if (!page.detail.empty() || !keeps || !stamped || !indexed) return page;

    keptNow.request = made;
    keptNow.saveFile = saveName;
    keptNow.saveSize = save->size();
    keptNow.saveDigest = ContentDigest(*save);
    keptNow.gameDir = PathText(GameDir(DiskName(request.save.file)));
    keptNow.snapshots = std::move(*stamped);
    keptNow.gameFiles = std::move(gameFiles);
    keptNow.leftOut = page.leftOut;
    // A folder that cannot be written (read-only) keeps no page.
    Failure([&] {
        // StillMade turns down a page without game files, so none is written.
        if (keptNow.gameFiles.empty()) return;
        const ReportOutput& output = page.output;
        WriteKeptPage(pageFile, keptNow, [&](const std::function<void(std::string_view)>& put) {
            if (!output.isText()) put({reinterpret_cast<const char*>(output.bytes.data()), output.bytes.size()});
            else
                for (const std::string& line : output.lines) {
                    // The last line gets its eol too: lines a and b with "\n" are stored as
                    // "a\nb\n".
                    put(line);
                    put(eol);
                }
        });
    });
    return page;
}

}  // namespace rostermark

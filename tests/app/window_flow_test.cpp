// What a window does after each step, whatever its toolkit: the controller
// driven through a view that records what it is told and answers the
// dialogs as each test says.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <tuple>

#include "app/version.hpp"
#include "app/window/window_controller.hpp"
#include "app/window/window_view.hpp"
#include "app/window/window_design.hpp"
#include "app/window/window_look.hpp"
#include "archive/archive.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/translation.hpp"
#include "tests/support/app_game.hpp"
#include "tests/support/classic_run.hpp"
#include "tests/support/temp_dir.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::AnyOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// A window without a toolkit: its controls are fields, its boxes and
// dialogs are records, and each dialog answers with the next of `answers`
// (none left: cancelled).
class FakeView : public WindowView {
public:
    ReportView chosen;
    Page page = Page::Report;
    bool keepBox = true;
    Format textFormat = Format::Classic;
    std::string text;
    std::vector<std::uint8_t> picture;
    std::optional<std::size_t> scrolledTo;
    int stepsShown = 0;
    struct Box {
        std::string kind, text, detail;
        std::string problem, file;  // an error's parts under its headline
    };
    std::string pictureWords;
    std::vector<Box> boxes;
    std::vector<std::string> clipboard;  // every text or picture put there, in order
    bool clipboardBusy = false;
    std::vector<FileAsk> asked;
    std::deque<std::optional<fs::path>> answers;
    std::vector<fs::path> browsed;
    bool browserStarts = true;
    std::array<OptionState, 5> options{};
    CommandStates commands;
    std::vector<std::pair<std::string, std::string>> abouts;  // each About box: title and text
    std::string earlierText, earlierTip;
    bool droppable = false;
    std::string status, statusTip;
    std::optional<fs::path> followed;
    std::string followTip;
    int readings = 0;
    std::optional<WindowSettings> stored;  // none: this window keeps no settings
    std::vector<std::string> marks;        // the drawing marks written, in order

    ReportView ChosenView() const override { return chosen; }
    Page ChosenPage() const override { return page; }
    void SetChoices(const ReportView& view, Page shown, bool keep) override {
        chosen = view;
        page = shown;
        keepBox = keep;
    }
    void SetTextFormat(Format format) override { textFormat = format; }
    void ShowText(const std::string& shown) override {
        text = shown;
        scrolledTo.reset();
    }
    void ScrollToLine(std::size_t line) override { scrolledTo = line; }
    void ShowPicture(const std::vector<std::uint8_t>& png) override { picture = png; }
    void DescribePicture(const std::string& words) override { pictureWords = words; }
    void StepShown() override { ++stepsShown; }
    void ShowError(const ErrorBox& box) override {
        boxes.push_back({"error", box.headline, box.Body(), box.problem, box.file});
    }
    void ShowNote(const std::string& note) override { boxes.push_back({"note", note, {}}); }
    bool PutOnClipboard(const Shown& shown) override {
        if (clipboardBusy) return false;
        clipboard.push_back(shown.picture.empty() ? shown.text : "picture");
        return true;
    }
    bool PutTextOnClipboard(const std::string& line) override {
        if (clipboardBusy) return false;
        clipboard.push_back(line);
        return true;
    }
    std::optional<fs::path> AskFile(const FileAsk& ask) override {
        asked.push_back(ask);
        if (answers.empty()) return std::nullopt;
        std::optional<fs::path> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool OpenInBrowser(const fs::path& written) override {
        browsed.push_back(written);
        return browserStarts;
    }
    // Tasks posted from other threads, run on the test's when it says.
    std::mutex postedMutex;
    std::deque<std::function<void()>> posted;
    // Run on the poster's thread after each post (set before the keeping starts).
    std::function<void()> whilePosting;
    void Post(std::function<void()> task) override {
        {
            const std::lock_guard<std::mutex> lock(postedMutex);
            posted.push_back(std::move(task));
        }
        if (whilePosting) whilePosting();
    }
    std::size_t Waiting() {
        const std::lock_guard<std::mutex> lock(postedMutex);
        return posted.size();
    }
    // Runs what was posted, as the window's thread does; how many ran.
    int RunPosted() {
        int ran = 0;
        for (;;) {
            std::function<void()> task;
            {
                const std::lock_guard<std::mutex> lock(postedMutex);
                if (posted.empty()) return ran;
                task = std::move(posted.front());
                posted.pop_front();
            }
            task();
            ++ran;
        }
    }
    void SetOptionStates(const std::array<OptionState, 5>& states) override { options = states; }
    void SetCommandStates(const CommandStates& states) override { commands = states; }
    void ShowAbout(const std::string& title, const std::string& about) override { abouts.emplace_back(title, about); }
    void ShowEarlier(const std::string& label, const std::string& tip, bool canDrop) override {
        earlierText = label;
        earlierTip = tip;
        droppable = canDrop;
    }
    void ShowStatus(const std::string& line, const std::string& tip) override {
        status = line;
        statusTip = tip;
    }
    void Follow(const fs::path& file, const std::string& tip) override {
        followed = file;
        followTip = tip;
    }
    std::function<void()> onStopFollowing;
    void StopFollowing() override {
        followed.reset();
        if (onStopFollowing) onStopFollowing();
    }
    void ReadingSave(const fs::path&) override { ++readings; }
    std::optional<WindowSettings> ReadSettings() override { return stored; }
    void StoreSettings(const WindowSettings& settings) override {
        if (stored) stored = settings;
    }
    void StoreDrawingMark(const std::string& mark) override {
        marks.push_back(mark);
        if (stored) stored->drawing = mark;
    }
};

// The classic report of `save` as the text area shows it, read by a run of its own.
std::string ClassicText(const fs::path& save) {
    const ReportView view{Format::Classic, {}};
    const RunOutcome outcome = RunPage(RequestFor(save, view));
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
    const TextDecoder decode("windows-1252");
    return JoinLines(ShownOutput(outcome, view, &decode).lines, "\r\n");
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WindowFlowTest : public testing::Test {
protected:
    // A window that keeps settings, started as a person would find it.
    void StartWith(WindowSettings settings) {
        if (settings.archiveFolder.empty()) settings.archiveFolder = PathText(dir_.path() / "archive");
        view_.stored = settings;
        window_.Start();
    }
    void Start() { StartWith({}); }
    Page Shown() const { return window_.session().page(); }

    TempDir dir_;
    const fs::path save_ = WriteAppGame(dir_.path());
    FakeView view_;
    WindowController window_{view_, "windows-1252"};
};

// A saved game chosen: the report in the text area and on the clipboard, the
// status line names the save, the file is followed and remembered; the open
// dialog offers the last name chosen again.
TEST_F(WindowFlowTest, OpenShowsCopiesFollowsAndRemembers) {
    Start();
    view_.answers = {save_};
    window_.OpenChosen();
    ASSERT_EQ(view_.asked.size(), 1u);
    EXPECT_EQ(view_.asked[0].kind, FileAsk::Kind::SavedGame);
    EXPECT_EQ(view_.asked[0].file, fs::path());
    EXPECT_THAT(view_.text, StartsWith("Current scenario: Caf\xC3\xA9;"));
    EXPECT_TRUE(view_.boxes.empty());
    ASSERT_EQ(view_.clipboard.size(), 1u);
    EXPECT_EQ(view_.clipboard[0], view_.text);
    EXPECT_EQ(view_.status, "GAME1.SAV: Caf\xC3\xA9, turn 0; copied to the clipboard; 1 save of CAMPAIGN.CAM kept");
    EXPECT_EQ(view_.followed, fs::absolute(save_));
    EXPECT_EQ(view_.followTip, "Redraws when the game saves " + PathText(fs::absolute(save_)) + " again");
    EXPECT_EQ(view_.stored->lastFile, PathText(save_));
    EXPECT_EQ(view_.stepsShown, 1);
    EXPECT_GE(view_.readings, 1);

    // Cancelled: what is shown stays, and the dialog offered the last name.
    window_.OpenChosen();
    EXPECT_EQ(view_.asked.back().file, save_);
    EXPECT_EQ(view_.stepsShown, 1);
    EXPECT_EQ(view_.clipboard.size(), 1u);

    // A save opened without the dialog (dropped, or named on the command
    // line) is the one offered next, under the dialog's own title.
    const fs::path empty = save_.parent_path() / "EMPTY.SAV";
    window_.Open(empty);
    window_.OpenChosen();
    ASSERT_EQ(view_.asked.size(), 3u);
    EXPECT_EQ(view_.asked[2].file, empty);
    for (const FileAsk& ask : view_.asked) {
        EXPECT_EQ(ask.kind, FileAsk::Kind::SavedGame);
        EXPECT_EQ(ask.title, "Open a saved game");
    }
}

// A saved game that cannot be read: the error box, an empty text area, the
// clipboard untouched, and the file not followed. "No core units" shows the
// format's answer and its note, and leaves the clipboard alone too.
TEST_F(WindowFlowTest, ErrorsAndNoCoreUnits) {
    Start();
    window_.Open(save_.parent_path() / "NONE.SAV");
    ASSERT_EQ(view_.boxes.size(), 1u);
    EXPECT_EQ(view_.boxes[0].kind, "error");
    EXPECT_EQ(view_.boxes[0].text, "Error! Check your e-file!");
    EXPECT_THAT(view_.boxes[0].detail, HasSubstr("NONE.SAV"));
    EXPECT_EQ(view_.text, "");
    EXPECT_TRUE(view_.clipboard.empty());
    EXPECT_EQ(view_.followed, std::nullopt);
    window_.CopyReport();  // nothing to copy again
    EXPECT_TRUE(view_.clipboard.empty());

    window_.Open(save_.parent_path() / "EMPTY.SAV");
    ASSERT_EQ(view_.boxes.size(), 2u);
    EXPECT_EQ(view_.boxes[1].kind, "note");
    EXPECT_EQ(view_.boxes[1].text, "No core units");
    EXPECT_EQ(view_.text, "No core units");
    EXPECT_TRUE(view_.clipboard.empty());
    EXPECT_EQ(view_.followed, fs::absolute(save_.parent_path() / "EMPTY.SAV"));
}

// The error box: the headline players know, then what failed in plain words,
// then the file; after it the status line keeps what failed. While the saved
// game cannot be read, the earlier save's label is gone (nothing shown is
// compared with it); it is back once the save reads again.
TEST_F(WindowFlowTest, TheErrorBoxTellsWhatFailedThenTheFile) {
    Start();
    const fs::path missing = save_.parent_path() / "NONE.SAV";
    const fs::path cut = save_.parent_path() / "CUT.SAV";
    writer::WriteFile(cut, writer::Bytes(10, 0));
    struct Case {
        fs::path file;
        const char* problem;
    };
    for (const Case& c : {Case{missing, "Cannot open: "}, Case{cut, "Not a saved game of this game (too short: 10 bytes)"}}) {
        SCOPED_TRACE(PathText(c.file));
        view_.boxes.clear();
        window_.Open(c.file);
        ASSERT_EQ(view_.boxes.size(), 1u);
        const FakeView::Box& box = view_.boxes[0];
        EXPECT_EQ(box.text, "Error! Check your e-file!");
        EXPECT_THAT(box.problem, StartsWith(c.problem));
        EXPECT_THAT(box.problem, Not(HasSubstr(PathText(c.file))));
        EXPECT_EQ(box.file, PathText(c.file));
        EXPECT_EQ(box.detail, box.problem + "\nFile: " + PathText(c.file));
        EXPECT_EQ(view_.status, PathText(c.file.filename()) + "; error: " + box.problem);
    }

    // Compared with an earlier save, the save shown breaks and mends.
    writer::SaveSpec on = AppGame().save;
    on.currentTurn = 2;
    const fs::path later = save_.parent_path() / "GAME2.SAV";
    const writer::Bytes laterBytes = writer::SaveGameBytes(on);
    writer::WriteFile(later, laterBytes);
    window_.Open(later);
    view_.answers = {save_};
    window_.Compare();
    ASSERT_EQ(view_.earlierText, "since GAME1.SAV");
    fs::remove(later);
    window_.RunAgain();
    EXPECT_EQ(view_.earlierText, "");
    EXPECT_FALSE(view_.droppable);
    EXPECT_EQ(window_.session().earlier(), save_);  // kept for the next reading
    EXPECT_EQ(view_.stored->earlierFile, PathText(save_));
    writer::WriteFile(later, laterBytes);
    window_.RunAgain();
    EXPECT_EQ(view_.earlierText, "since GAME1.SAV");
    EXPECT_TRUE(view_.droppable);
    EXPECT_THAT(view_.text, HasSubstr("Changes since"));
}

// A picture says in words what it shows, for a screen reader; Copy Alt Text
// puts one line of it onto the clipboard for the post the picture goes
// into; the command acts only while a picture is shown. Text has no words
// of a picture, and nothing to copy.
TEST_F(WindowFlowTest, APictureSaysWhatItShows) {
    Start();
    EXPECT_FALSE(view_.commands.altText.enabled);
    window_.Open(save_);
    EXPECT_EQ(view_.pictureWords, "");
    EXPECT_FALSE(view_.commands.altText.enabled);
    const std::size_t copies = view_.clipboard.size();
    window_.CopyAltText();
    EXPECT_EQ(view_.status, "GAME1.SAV: Caf\xC3\xA9, turn 0; No picture is shown to describe; 1 save of CAMPAIGN.CAM kept");
    EXPECT_EQ(view_.clipboard.size(), copies);

    const std::string save = "GAME1.SAV: Caf\xC3\xA9, turn 0";
    struct Case {
        Page page;
        Format format;
        std::string picture;
    };
    for (const Case& c : {Case{Page::Report, Format::Png, "Card of 1 core unit"},
                          Case{Page::Report, Format::Svg, "Card of 1 core unit"},
                          Case{Page::Map, Format::Svg, "Map of the campaign"},
                          Case{Page::History, Format::Png, "Charts of the campaign's history"}}) {
        SCOPED_TRACE(c.picture + " " + std::string(FormatTitle(c.format)));
        view_.chosen.format = c.format;
        window_.ViewChanged();
        view_.page = c.page;
        window_.PageChanged();
        ASSERT_FALSE(view_.picture.empty());
        EXPECT_TRUE(view_.commands.altText.enabled);
        const std::optional<window_design::Size> size = window_look::PngSize(view_.picture);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(view_.pictureWords, c.picture + ", " + std::to_string(size->width) + " \u00d7 " +
                                          std::to_string(size->height) + " px (" + save + ")");
        const std::size_t before = view_.clipboard.size();
        window_.CopyAltText();
        ASSERT_EQ(view_.clipboard.size(), before + 1);
        EXPECT_EQ(view_.clipboard.back(), c.picture + " (" + save + ")");
        EXPECT_THAT(view_.status, HasSubstr("; alt text copied to the clipboard: " + view_.clipboard.back()));
        view_.clipboard.pop_back();
        view_.page = Page::Report;
        window_.PageChanged();
    }
    view_.clipboardBusy = true;
    window_.CopyAltText();
    EXPECT_THAT(view_.status, HasSubstr(kNotCopiedStatus));
    view_.chosen.format = Format::Classic;
    window_.ViewChanged();
    EXPECT_TRUE(view_.picture.empty());
    EXPECT_EQ(view_.pictureWords, "");
    EXPECT_FALSE(view_.commands.altText.enabled);
}

// The followed save written again: read once more and shown with no box,
// an error in the text area as the report's lines end; the next good write
// draws the report again. A person reading it again gets the box.
TEST_F(WindowFlowTest, TheFollowedSaveWrittenAgainShowsWithoutBoxes) {
    Start();
    window_.FileSettled();  // nothing opened: nothing read
    EXPECT_EQ(view_.stepsShown, 0);
    window_.Open(save_);
    const std::string report = view_.text;
    const std::vector<std::uint8_t> bytes = [&] {
        std::ifstream in(save_, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    fs::remove(save_);
    window_.FileSettled();
    EXPECT_TRUE(view_.boxes.empty());
    EXPECT_THAT(view_.text, StartsWith("Error! Check your e-file!\r\n"));
    EXPECT_THAT(view_.text, HasSubstr("GAME1.SAV"));
    EXPECT_EQ(view_.text.substr(view_.text.size() - 2), "\r\n");
    EXPECT_EQ(view_.followed, fs::absolute(save_));  // still followed
    writer::WriteFile(save_, bytes);
    window_.FileSettled();
    EXPECT_EQ(view_.text, report);
    EXPECT_EQ(view_.clipboard.size(), 2u);  // each report drawn goes onto the clipboard
    fs::remove(save_);
    window_.RunAgain();
    ASSERT_EQ(view_.boxes.size(), 1u);
    EXPECT_EQ(view_.boxes[0].kind, "error");
}

// A version that cannot be kept is said in the status line; the report
// shows all the same, and no box opens. Without a folder in the settings,
// the saves are kept in the usual one.
TEST_F(WindowFlowTest, ASaveThatCannotBeKeptIsSaidInTheStatus) {
    const fs::path archive = dir_.path() / "archive-file";
    writer::WriteFile(archive, writer::Bytes{'x'});  // a file where the folder belongs
    StartWith({.archiveFolder = PathText(archive)});
    window_.Open(save_);
    EXPECT_EQ(view_.text, ClassicText(save_));
    EXPECT_THAT(view_.status, HasSubstr("; This save could not be kept: "));
    EXPECT_TRUE(view_.boxes.empty());
    // Nor can the saves beside it (EMPTY.SAV, HOSTILE.SAV): said once, with the first reason.
    window_.WaitForKeeping();
    view_.RunPosted();
    EXPECT_THAT(view_.status, AllOf(HasSubstr("; This save could not be kept: "), HasSubstr("; 2 saves not kept: "),
                                    Not(HasSubstr("kept from"))));
    EXPECT_TRUE(view_.boxes.empty());

    FakeView usual;
    usual.stored = WindowSettings{};
    WindowController window(usual, "windows-1252");
    window.Start();
    EXPECT_EQ(window.session().archive(), DefaultArchiveFolder());
    EXPECT_TRUE(window.session().keeping());
}

// In the pseudo-language (every text of the catalogue between markers) the
// status line's parts and an error's detail come from the catalogue, the
// detail of a failure caught in the window too; the error's own line stays
// English.
TEST_F(WindowFlowTest, StatusAndErrorDetailsSpeakTheLanguageInUse) {
    auto catalog = LoadCatalog(CatalogFolder(), {"pseudo"});
    ASSERT_NE(catalog, nullptr) << "no pseudo-language beside the tests";
    UseCatalog(std::move(catalog));
    struct English {
        ~English() { UseCatalog(nullptr); }
    } english;
    const auto marked = [](const std::string& text) { return text.starts_with("\u27e6") && text.ends_with("\u27e7"); };

    const fs::path archive = dir_.path() / "archive-file";
    writer::WriteFile(archive, writer::Bytes{'x'});  // a file where the folder belongs
    StartWith({.archiveFolder = PathText(archive)});
    window_.RunAgain();
    EXPECT_TRUE(marked(view_.status)) << view_.status;

    window_.Open(save_);
    std::vector<std::string> parts;
    for (std::size_t at = 0, next = 0; at <= view_.status.size(); at = next + 2) {
        next = std::min(view_.status.find("; ", at), view_.status.size());
        parts.push_back(view_.status.substr(at, next - at));
    }
    ASSERT_EQ(parts.size(), 3u) << view_.status;  // the save, the copy, the keeping
    for (const std::string& part : parts) EXPECT_TRUE(marked(part)) << part;
    EXPECT_THAT(parts[0], HasSubstr("GAME1.SAV"));
    // The archive's failure is translated inside the keeping's own words.
    EXPECT_THAT(parts[2], HasSubstr(": \u27e6"));

    const fs::path shortSave = save_.parent_path() / "SHORT.SAV";
    writer::WriteFile(shortSave, writer::Bytes(10, 0));
    window_.Open(shortSave);
    ASSERT_EQ(view_.boxes.size(), 1u);
    EXPECT_EQ(view_.boxes[0].text, "Error! Check your e-file!");
    // What failed in the language in use, then the file under a word of it.
    EXPECT_TRUE(marked(view_.boxes[0].problem)) << view_.boxes[0].problem;
    EXPECT_THAT(view_.boxes[0].problem, HasSubstr("10"));
    EXPECT_EQ(view_.boxes[0].file, PathText(shortSave));
    EXPECT_THAT(view_.boxes[0].detail, StartsWith(view_.boxes[0].problem + "\n\u27e6"));
    EXPECT_THAT(view_.boxes[0].detail, HasSubstr("SHORT.SAV"));
    EXPECT_TRUE(view_.boxes[0].detail.ends_with("\u27e7")) << view_.boxes[0].detail;
}

// Read Again before any save: the status line says there is nothing to
// read; with the save remembered from an earlier launch, that one is read.
TEST_F(WindowFlowTest, RunAgainReadsTheSaveShownOrTheOneRemembered) {
    Start();
    window_.RunAgain();
    EXPECT_EQ(view_.status, kNothingToReadStatus);
    EXPECT_EQ(view_.stepsShown, 0);

    FakeView later;
    later.stored = WindowSettings{.lastFile = PathText(save_), .archiveFolder = PathText(dir_.path() / "archive")};
    WindowController again(later, "windows-1252");
    again.Start();
    // Nothing is read at the start: the first page names the save and the key.
    EXPECT_EQ(later.text, FirstPageText(save_));
    EXPECT_THAT(later.text, HasSubstr("Last time: " + PathText(save_) + "\r\nPress F5 to read it again."));
    EXPECT_EQ(later.followed, std::nullopt);
    again.RunAgain();
    EXPECT_EQ(later.text, ClassicText(save_));
    EXPECT_EQ(again.session().file(), save_);
    EXPECT_EQ(later.followed, fs::absolute(save_));
}

// The format and options redraw, with the text area's font and the boxes
// that apply; the pages switch the boxes too, and everything is stored.
TEST_F(WindowFlowTest, FormatOptionsAndPages) {
    Start();
    window_.Open(save_);
    view_.chosen = {Format::Classic, {.Name = true}};
    window_.ViewChanged();
    EXPECT_THAT(view_.text, HasSubstr("Wittmann ; PzIIIE ; 2 bars"));
    EXPECT_TRUE(view_.stored->options.Name);
    for (const OptionState& box : view_.options) EXPECT_TRUE(box.enabled) << box.tip;

    view_.chosen = {Format::Markdown, {.Name = true}};
    window_.ViewChanged();
    EXPECT_EQ(view_.textFormat, Format::Markdown);
    EXPECT_EQ(view_.stored->format, Format::Markdown);
    EXPECT_FALSE(view_.options[4].enabled);  // Ezboard marks only the classic text
    EXPECT_EQ(view_.options[4].tip, OptionTip(4, Format::Markdown, Page::Report));

    view_.page = Page::Map;
    window_.PageChanged();
    EXPECT_EQ(Shown(), Page::Map);
    EXPECT_TRUE(view_.stored->showMap);
    EXPECT_FALSE(view_.stored->showHistory);
    for (const OptionState& box : view_.options) EXPECT_FALSE(box.enabled) << box.tip;
    EXPECT_FALSE(view_.picture.empty());  // the map is a picture
    EXPECT_EQ(view_.clipboard.back(), "picture");

    view_.page = Page::History;
    window_.PageChanged();
    EXPECT_TRUE(view_.stored->showHistory);
    EXPECT_TRUE(view_.picture.empty());
    EXPECT_THAT(view_.text, HasSubstr("Caf\xC3\xA9"));

    window_.KeepingChanged(false);
    EXPECT_FALSE(view_.stored->keepSaves);
    EXPECT_FALSE(window_.session().keeping());
}

// Compare: the dialog opens in the shown save's folder on the newest other
// save; the shown save itself is refused with a note; the changes come into
// view, the label names the earlier save, and it is remembered until dropped.
TEST_F(WindowFlowTest, CompareAndDrop) {
    Start();
    writer::SaveSpec on = AppGame().save;
    on.currentTurn = 2;
    const fs::path later = save_.parent_path() / "GAME2.SAV";
    writer::WriteFile(later, writer::SaveGameBytes(on));
    // The newest save but the one shown, which the dialog offers.
    fs::last_write_time(save_, fs::last_write_time(later) + std::chrono::hours(1));
    window_.Open(later);

    view_.answers = {later};
    window_.Compare();
    ASSERT_EQ(view_.asked.size(), 1u);
    EXPECT_EQ(view_.asked[0].kind, FileAsk::Kind::Earlier);
    EXPECT_EQ(view_.asked[0].title, window_design::kCompareTitle);
    EXPECT_EQ(view_.asked[0].folder, fs::absolute(later).parent_path());
    EXPECT_EQ(view_.asked[0].file, save_);
    ASSERT_EQ(view_.boxes.size(), 1u);
    EXPECT_EQ(view_.boxes[0].text, SameSaveRefusal(later));
    EXPECT_EQ(window_.session().earlier(), std::nullopt);

    view_.answers = {save_};
    window_.Compare();
    EXPECT_THAT(view_.text, HasSubstr("Changes since Caf\xC3\xA9, turn 0\r\n"));
    ASSERT_TRUE(view_.scrolledTo.has_value());
    EXPECT_EQ(*view_.scrolledTo, static_cast<std::size_t>(std::count(view_.text.begin(),
                                                                     view_.text.begin() + static_cast<std::ptrdiff_t>(
                                                                                              view_.text.find("Changes since")),
                                                                     '\n')));
    EXPECT_EQ(view_.earlierText, "since GAME1.SAV");
    EXPECT_EQ(view_.earlierTip, PathText(save_));
    EXPECT_TRUE(view_.droppable);
    EXPECT_EQ(view_.stored->earlierFile, PathText(save_));

    window_.DropEarlier();
    EXPECT_THAT(view_.text, Not(HasSubstr("Changes since")));
    EXPECT_EQ(view_.earlierText, "");
    EXPECT_FALSE(view_.droppable);
    EXPECT_EQ(view_.stored->earlierFile, "");

    // Before any save is read, even with one remembered, Compare is greyed
    // and asks nothing: there is nothing to compare yet.
    FakeView fresh;
    fresh.stored = WindowSettings{.lastFile = PathText(later), .archiveFolder = PathText(dir_.path() / "archive")};
    WindowController first(fresh, "windows-1252");
    first.Start();
    EXPECT_FALSE(fresh.commands.compare.enabled);
    fresh.answers = {save_};
    first.Compare();
    EXPECT_TRUE(fresh.asked.empty());
    EXPECT_EQ(first.session().earlier(), std::nullopt);
    first.RunAgain();
    EXPECT_TRUE(fresh.commands.compare.enabled);
}

// A saved game of another game of the campaign opened while comparing
// drops the comparison: the status says why, the label and the settings
// forget it, and no box opens. A window that starts with the comparison
// remembered drops it the same way when it reads that save.
TEST_F(WindowFlowTest, AnotherGameDropsTheComparison) {
    Start();
    writer::SaveSpec before = AppGame().save;
    before.currentTurn = 1;
    before.kills[0] = 5;
    const fs::path earlier = save_.parent_path() / "EARLIER.SAV";
    writer::WriteFile(earlier, writer::SaveGameBytes(before));
    writer::SaveSpec played = AppGame().save;
    played.currentTurn = 3;
    played.kills[0] = 8;
    const fs::path later = save_.parent_path() / "GAME2.SAV";
    writer::WriteFile(later, writer::SaveGameBytes(played));
    window_.Open(later);
    view_.answers = {earlier};
    window_.Compare();
    ASSERT_TRUE(view_.droppable);
    ASSERT_THAT(view_.text, HasSubstr("Changes since"));
    // Another game of the campaign, in a folder of its own.
    writer::GameSpec other = AppGame();
    other.save.currentTurn = 2;
    other.save.kills[0] = 2;
    const fs::path another = writer::WriteGameFolder(dir_.path() / "other", other);
    const std::string why = "no longer compared with EARLIER.SAV (GAME1.SAV is another game of CAMPAIGN.CAM)";
    window_.Open(another);
    EXPECT_THAT(view_.statusTip, HasSubstr(why));
    EXPECT_EQ(view_.text, ClassicText(another));
    EXPECT_EQ(view_.earlierText, "");
    EXPECT_FALSE(view_.droppable);
    EXPECT_EQ(view_.stored->earlierFile, "");
    EXPECT_TRUE(view_.boxes.empty());
    window_.Open(later);  // nothing to compare with any more
    EXPECT_THAT(view_.text, Not(HasSubstr("Changes since")));

    FakeView next;
    next.stored = WindowSettings{.lastFile = PathText(another),
                                 .earlierFile = PathText(earlier),
                                 .archiveFolder = PathText(dir_.path() / "archive")};
    WindowController restarted(next, "windows-1252");
    restarted.Start();
    EXPECT_EQ(next.earlierText, "since EARLIER.SAV");  // remembered
    restarted.RunAgain();
    EXPECT_EQ(next.earlierText, "");
    EXPECT_EQ(next.text, ClassicText(another));
    EXPECT_THAT(next.statusTip, HasSubstr(why));
    EXPECT_EQ(next.stored->earlierFile, "");
    EXPECT_TRUE(next.boxes.empty());
}

// The settings read at the start set the controls, the page and the
// comparison (one that is gone since is forgotten); a window without
// settings starts as a new one does.
TEST_F(WindowFlowTest, StartsFromTheSettings) {
    StartWith({.lastFile = PathText(save_),
               .earlierFile = PathText(save_.parent_path() / "GONE.SAV"),
               .options = {.Nation = true},
               .format = Format::Csv,
               .keepSaves = false,
               .showHistory = true});
    EXPECT_EQ(view_.chosen.format, Format::Csv);
    EXPECT_TRUE(view_.chosen.options.Nation);
    EXPECT_EQ(view_.page, Page::History);
    EXPECT_EQ(Shown(), Page::History);
    EXPECT_FALSE(view_.keepBox);
    EXPECT_FALSE(window_.session().keeping());
    EXPECT_EQ(window_.session().archive(), dir_.path() / "archive");
    EXPECT_EQ(view_.textFormat, Format::Csv);
    EXPECT_EQ(window_.session().earlier(), std::nullopt);
    EXPECT_EQ(window_.lastFile(), save_);

    FakeView kept;
    kept.stored = WindowSettings{.earlierFile = PathText(save_), .showHistory = true, .showMap = true};
    WindowController second(kept, "windows-1252");
    second.Start();
    EXPECT_EQ(second.session().earlier(), save_);
    EXPECT_EQ(kept.earlierText, "since GAME1.SAV");
    EXPECT_EQ(kept.page, Page::Map);  // the map, when both were stored

    FakeView none;  // keeps no settings: stores nothing, starts on the defaults
    WindowController third(none, "windows-1252");
    third.Start();
    EXPECT_EQ(none.chosen.format, Format::Classic);
    EXPECT_TRUE(none.keepBox);
    EXPECT_EQ(none.stored, std::nullopt);
}

// Each page is marked before it draws and unmarked after; a window that died
// drawing one starts on the report, says so in the text area and the status
// line, and stores the mark cleared. A page that cannot be drawn is an error
// on the page and in the status line, with no box.
TEST_F(WindowFlowTest, TheDrawingMarkAndADrawingThatFails) {
    StartWith({.format = Format::Png, .showMap = true, .drawing = kMapDrawingMark});
    EXPECT_EQ(view_.page, Page::Report);
    EXPECT_EQ(view_.chosen.format, Format::Png);
    EXPECT_THAT(view_.text, StartsWith("The window closed while drawing the campaign map last time"));
    EXPECT_THAT(view_.status, StartsWith("The window closed while drawing the campaign map last time"));
    EXPECT_EQ(view_.stored->drawing, "");
    EXPECT_FALSE(view_.stored->showMap);

    std::vector<std::string> markedWhileDrawing;
    window_.session().SetDrawingProbe([&](Page page) {
        markedWhileDrawing.push_back(view_.marks.empty() ? "" : view_.marks.back());
        if (page == Page::Map) throw GameError("map", "the stroker ran out of room");
    });
    window_.Open(save_);
    EXPECT_EQ(view_.marks, (std::vector<std::string>{"report", ""}));
    EXPECT_EQ(markedWhileDrawing, (std::vector<std::string>{"report"}));
    EXPECT_FALSE(view_.picture.empty());

    view_.page = Page::Map;
    window_.PageChanged();
    EXPECT_TRUE(view_.boxes.empty());
    EXPECT_EQ(view_.text, "Error! Check your e-file!\r\nmap: the stroker ran out of room\r\n");
    EXPECT_TRUE(view_.picture.empty());
    EXPECT_THAT(view_.status, HasSubstr("not drawn: map: the stroker ran out of room"));
    EXPECT_EQ(view_.stored->drawing, "");
    EXPECT_EQ(markedWhileDrawing.back(), "map");
}

// The status line tells the last step's warnings and failures: an earlier
// save further on is compared with a warning; one that fails when the game
// writes the followed save again leaves the report without the changes,
// says why, and stays the one compared with.
TEST_F(WindowFlowTest, TheStatusLineTellsWhatBecameOfTheComparison) {
    Start();
    writer::SaveSpec on = AppGame().save;
    on.currentTurn = 7;
    const fs::path further = save_.parent_path() / "LATER.SAV";
    writer::WriteFile(further, writer::SaveGameBytes(on));
    const fs::path earlier = save_.parent_path() / "EARLIER.SAV";
    writer::WriteFile(earlier, writer::SaveGameBytes(AppGame().save));
    window_.KeepingChanged(false);
    window_.Open(save_);
    EXPECT_EQ(view_.status, "GAME1.SAV: Caf\xC3\xA9, turn 0; copied to the clipboard");

    view_.answers = {further};
    window_.Compare();
    EXPECT_THAT(view_.text, HasSubstr("Changes since "));
    EXPECT_THAT(view_.status, HasSubstr("; warning: the earlier save LATER.SAV"));

    view_.answers = {earlier};
    window_.Compare();
    ASSERT_THAT(view_.text, HasSubstr("Changes since "));
    EXPECT_THAT(view_.status, Not(HasSubstr("warning")));
    fs::remove(earlier);
    window_.FileSettled();
    EXPECT_THAT(view_.text, Not(HasSubstr("Changes since ")));
    EXPECT_EQ(view_.clipboard.back(), view_.text);
    EXPECT_THAT(view_.status, HasSubstr("; not compared: "));
    EXPECT_THAT(view_.statusTip, StartsWith("GAME1.SAV: Caf\xC3\xA9, turn 0\nnot compared: "));
    EXPECT_THAT(view_.statusTip, HasSubstr("EARLIER.SAV"));
    EXPECT_EQ(view_.earlierText, "since EARLIER.SAV");  // kept for the next reading
    EXPECT_TRUE(view_.boxes.empty());
}

// Copy Report puts the report last shown on the clipboard again; a
// clipboard another program holds is said in the status line.
TEST_F(WindowFlowTest, CopyReportAgain) {
    Start();
    window_.CopyReport();  // nothing shown yet
    EXPECT_TRUE(view_.clipboard.empty());
    window_.Open(save_);
    view_.clipboard.clear();
    window_.CopyReport();
    EXPECT_EQ(view_.clipboard, std::vector<std::string>{view_.text});
    EXPECT_THAT(view_.status, HasSubstr("; copied to the clipboard"));
    view_.clipboardBusy = true;
    window_.CopyReport();
    EXPECT_THAT(view_.status, HasSubstr("; not copied: another program holds the clipboard"));
    EXPECT_THAT(view_.status, Not(HasSubstr("copied to the clipboard")));
    window_.RunAgain();  // a new report that cannot be copied says so too
    EXPECT_THAT(view_.status, HasSubstr("not copied: another program holds the clipboard"));
}

// Before any save the text area tells what the window does, where the game
// keeps its saves and how to open one; the commands on a save wait for one,
// and the buttons' tips say so. Once a save is shown they act; a save that
// cannot be read leaves them waiting again, but a page pressed in can be let up.
TEST_F(WindowFlowTest, TheFirstPageAndTheCommandsThatWaitForASave) {
    Start();
    EXPECT_EQ(view_.text, FirstPageText({}));
    for (const char* words : {"SAVE folder beside the game", "Load Saved Game (Ctrl+O)", "drop the file"})
        EXPECT_THAT(view_.text, HasSubstr(words));
    EXPECT_THAT(view_.text, Not(HasSubstr("F5")));  // nothing to read again yet
    EXPECT_THAT(view_.text, EndsWith("\r\n"));
    const auto expect = [this](bool shown, bool historyPressed) {
        const CommandStates& c = view_.commands;
        for (const auto& [name, state, waits] :
             {std::tuple{"copy", c.copy, !shown}, std::tuple{"save as", c.saveAs, !shown},
              std::tuple{"browser", c.openInBrowser, !shown}, std::tuple{"compare", c.compare, !shown},
              std::tuple{"history", c.history, !shown && !historyPressed}, std::tuple{"map", c.map, !shown}})
            EXPECT_EQ(state.enabled, !waits) << name << (shown ? " shown" : " not shown");
        for (const CommandState& button : {c.history, c.map, c.compare})
            EXPECT_EQ(button.tip.find("Open a saved game first") != std::string::npos, !button.enabled) << button.tip;
        EXPECT_THAT(c.history.tip, StartsWith("Show the history of the campaign"));
    };
    expect(false, false);
    window_.Compare();  // greyed, and the controller does not act either
    window_.SaveAs();
    EXPECT_TRUE(view_.asked.empty());

    window_.Open(save_);
    expect(true, false);
    view_.page = Page::History;
    window_.PageChanged();
    window_.Open(save_.parent_path() / "NONE.SAV");
    expect(false, true);
    view_.page = Page::Report;
    window_.PageChanged();
    expect(false, false);
}

// The About box tells the version, the works built in and where their
// licences are; the manual that is not installed is said in the status line.
TEST_F(WindowFlowTest, AboutAndTheManual) {
    Start();
    window_.ShowAbout();
    ASSERT_EQ(view_.abouts.size(), 1u);
    EXPECT_EQ(view_.abouts[0].first, "About Rostermark");
    const std::string& about = view_.abouts[0].second;
    EXPECT_THAT(about, StartsWith(std::string("Rostermark ") + kVersion + "\n"));
    EXPECT_THAT(about, HasSubstr("FreeType"));
    EXPECT_THAT(about, HasSubstr("The licences of the works it carries: " + NoticesPlace(DocumentFolder())));
    window_.ShowManual();  // a test program is not installed
    EXPECT_TRUE(view_.browsed.empty());
    EXPECT_EQ(view_.status, "The manual is not where the package puts it: " + PathText(ManualFile(DocumentFolder())));
    EXPECT_THAT(PathText(ManualFile(DocumentFolder())), AnyOf(EndsWith("README.md"), EndsWith("README.txt")));
}

// Save As offers the page's name in the saved game's folder, then the
// folder saved into last; it writes the file as the command would, says
// where, and a file that cannot be written is the error box.
TEST_F(WindowFlowTest, SaveAs) {
    Start();
    window_.SaveAs();  // nothing shown: no dialog
    EXPECT_TRUE(view_.asked.empty());
    window_.Open(save_);
    view_.chosen = {Format::Markdown, {}};
    window_.ViewChanged();

    const fs::path reports = dir_.path() / "reports";
    fs::create_directories(reports);
    view_.answers = {reports / "mine.md"};
    window_.SaveAs();
    ASSERT_EQ(view_.asked.size(), 1u);
    const FileAsk& ask = view_.asked[0];
    EXPECT_EQ(ask.kind, FileAsk::Kind::SaveAs);
    EXPECT_EQ(ask.title, window_design::kSaveAsTitle);
    EXPECT_EQ(ask.file, fs::absolute(save_).parent_path() / PathFromText("Caf\xC3\xA9 - turn 0.md"));
    EXPECT_EQ(ask.formatTitle, "Markdown");
    EXPECT_EQ(ask.extension, "md");
    const std::string written = ReadText(reports / "mine.md");
    EXPECT_THAT(written, HasSubstr(std::string("Caf\xC3\xA9") + kFileLineEnd));
    EXPECT_THAT(view_.status, HasSubstr("saved as " + PathText(reports / "mine.md")));

    window_.SaveAs();  // cancelled: nothing said, nothing written
    EXPECT_EQ(view_.asked.back().file, reports / PathFromText("Caf\xC3\xA9 - turn 0.md"));
    EXPECT_THAT(view_.status, HasSubstr("saved as"));
    fs::remove_all(reports);  // gone since: the saved game's folder again
    window_.SaveAs();
    EXPECT_EQ(view_.asked.back().file, fs::absolute(save_).parent_path() / PathFromText("Caf\xC3\xA9 - turn 0.md"));
    EXPECT_TRUE(view_.boxes.empty());
    fs::create_directories(reports);

    view_.answers = {dir_.path() / "no-such-folder" / "x.md"};
    window_.SaveAs();
    ASSERT_EQ(view_.boxes.size(), 1u);
    EXPECT_EQ(view_.boxes[0].kind, "error");
    EXPECT_EQ(view_.boxes[0].text, "The report could not be saved.");
    EXPECT_THAT(view_.boxes[0].detail, HasSubstr("no-such-folder"));
    EXPECT_THAT(view_.boxes[0].file, HasSubstr("no-such-folder"));
    EXPECT_THAT(view_.status, HasSubstr("not saved: " + view_.boxes[0].problem));

    // The map is saved as its picture.
    view_.page = Page::Map;
    window_.PageChanged();
    view_.answers = {reports / "map.png"};
    window_.SaveAs();
    EXPECT_EQ(view_.asked.back().file.filename(), PathFromText("Caf\xC3\xA9 - turn 0-map.png"));
    EXPECT_EQ(ReadText(reports / "map.png").substr(1, 3), "PNG");
}

// A picture whose texts have characters no font can draw is shown, and the
// status line says which; a format that is not a picture says nothing of it.
TEST(WindowFlow, TheStatusLineSaysWhichCharactersAPictureCannotDraw) {
    TempDir dir;
    writer::GameSpec game = AppGame();
    game.save.names2 = {{"Tiger \xEE\x80\x80"}};  // U+E000, private use
    const fs::path save = writer::WriteGameFolder(dir.path(), game);
    FakeView view;
    WindowController window{view, "utf-8"};
    view.stored = WindowSettings{.options = {.Name = true}, .format = Format::Png,
                                 .archiveFolder = PathText(dir.path() / "archive")};
    window.Start();
    window.Open(save);
    EXPECT_FALSE(view.picture.empty());
    EXPECT_THAT(view.status, HasSubstr("warning: 1 character of unit names cannot be drawn: U+E000"));
    view.chosen = {Format::Markdown, {.Name = true}};
    window.ViewChanged();
    EXPECT_THAT(view.text, HasSubstr("Tiger \xEE\x80\x80"));
    EXPECT_THAT(view.status, Not(HasSubstr("cannot be drawn")));
}

// A picture format that drew nothing is not saved as an empty file.
TEST_F(WindowFlowTest, APictureThatWasNotDrawnIsNotSaved) {
    Start();
    window_.Open(save_);
    view_.chosen = {Format::Png, {}};
    window_.ViewChanged();
    window_.session().SetDrawingProbe([](Page) { throw GameError("card", "no room"); });
    view_.answers = {dir_.path() / "card.png"};
    window_.SaveAs();
    EXPECT_TRUE(view_.asked.empty());
    EXPECT_FALSE(fs::exists(dir_.path() / "card.png"));
    EXPECT_THAT(view_.status, HasSubstr("Nothing to save: the report could not be written"));
}

// Open in Browser writes the page shown as HTML and opens it; a browser that
// cannot start is said in the status line with the path made safe to show.
TEST_F(WindowFlowTest, OpenInBrowser) {
    Start();
    window_.OpenInBrowser();  // nothing shown: nothing opened
    EXPECT_TRUE(view_.browsed.empty());
    window_.Open(save_);
    window_.OpenInBrowser();
    ASSERT_EQ(view_.browsed.size(), 1u);
    EXPECT_EQ(view_.browsed[0].filename(), "GAME1.html");
    EXPECT_EQ(view_.browsed[0].parent_path(), window_.pages().folder());
    EXPECT_THAT(ReadText(view_.browsed[0]), HasSubstr("<html"));
    EXPECT_THAT(view_.status, HasSubstr("; opened in the browser"));

    view_.browserStarts = false;
    view_.page = Page::History;
    window_.PageChanged();
    window_.OpenInBrowser();
    ASSERT_EQ(view_.browsed.size(), 2u);
    EXPECT_EQ(view_.browsed[1].filename(), "GAME1-history-2.html");  // every page a new file
    EXPECT_THAT(view_.status, HasSubstr(BrowserFailure(view_.browsed[1])));
}

// The browser's failure names the page with its path made safe to show, as
// every path in the status line is.
TEST_F(WindowFlowTest, ABrowserThatCannotStartIsSaidSafely) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names no file with a control character";
#endif
    writer::GameSpec game = AppGame();
    game.saveName = "GAME\x01.SAV";
    const fs::path save = writer::WriteGameFolder(dir_.path() / "odd", game);
    Start();
    window_.Open(save);
    EXPECT_TRUE(view_.boxes.empty());
    view_.browserStarts = false;
    window_.OpenInBrowser();
    ASSERT_EQ(view_.browsed.size(), 1u);
    EXPECT_THAT(view_.statusTip, HasSubstr("The browser could not be started for "));
    EXPECT_THAT(view_.statusTip, HasSubstr("GAME\\x01.html"));
    for (const char c : view_.statusTip)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << view_.statusTip;
}


// A folder of saves as a game leaves it: played/SAVE/GAME1.SAV (turn 3) with
// two earlier saves of its game (T1.SAV, T2.SAV), two saves of another
// campaign file (OTHER1.SAV, OTHER2.SAV) and a file that is no saved game
// (NOTES.SAV). Returns GAME1.SAV.
fs::path WritePlayedFolder(const fs::path& root) {
    writer::GameSpec g = AppGame();
    g.save.currentTurn = 3;
    g.save.kills[0] = 8;
    const fs::path game = writer::WriteGameFolder(root, g);
    for (const auto& [name, turn, kills] : {std::tuple{"T1.SAV", 1, 2}, std::tuple{"T2.SAV", 2, 5}}) {
        writer::SaveSpec earlier = g.save;
        earlier.currentTurn = turn;
        earlier.kills[0] = kills;
        writer::WriteFile(game.parent_path() / name, writer::SaveGameBytes(earlier));
    }
    for (const auto& [name, turn] : {std::pair{"OTHER1.SAV", 1}, std::pair{"OTHER2.SAV", 2}}) {
        writer::SaveSpec other = g.save;
        other.campaignFile = "OTHER.CAM";
        other.currentTurn = turn;
        writer::WriteFile(game.parent_path() / name, writer::SaveGameBytes(other));
    }
    const std::string notes = "not a saved game";
    writer::WriteFile(game.parent_path() / "NOTES.SAV", notes);
    return game;
}

// Holds a thread until it is let go (or, should a test go wrong, a while).
class Gate {
public:
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
    }
    void Open() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

std::size_t KeptOf(const fs::path& archive, std::string_view campaign) {
    return Archive(archive).Snapshots(campaign).snapshots.size();
}

// Opening a save keeps, in the background, the saves beside it of its
// campaign file and no others: the status line tells how far it is, then
// what was kept; the History shown meanwhile is drawn again from them, its
// note telling what was kept and from where. Opened again, nothing is kept
// twice.
TEST_F(WindowFlowTest, TheSavesBesideTheOpenedOneAreKeptInTheBackground) {
    Start();
    const fs::path archive = dir_.path() / "archive";
    const fs::path game = WritePlayedFolder(dir_.path() / "played");
    view_.page = Page::History;
    window_.PageChanged();
    Gate gate;
    view_.whilePosting = [&gate] { gate.Pass(); };
    window_.Open(game);
    EXPECT_THAT(view_.text, HasSubstr(kOneSaveNote));  // the report is not held up

    // The keeping waits in its first telling: the files counted, none read.
    for (int tries = 0; view_.Waiting() == 0 && tries < 3000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    view_.RunPosted();
    EXPECT_THAT(view_.status, HasSubstr("keeping the saves of SAVE: 0 of 5 files"));
    gate.Open();
    window_.WaitForKeeping();
    view_.whilePosting = nullptr;
    view_.RunPosted();

    EXPECT_EQ(KeptOf(archive, "CAMPAIGN.CAM"), 3u);
    EXPECT_EQ(KeptOf(archive, "OTHER.CAM"), 0u);
    EXPECT_THAT(view_.status, AllOf(HasSubstr("3 saves of CAMPAIGN.CAM kept"), HasSubstr("2 saves kept from SAVE"),
                                    Not(HasSubstr("keeping the saves"))));
    EXPECT_THAT(view_.text, AllOf(HasSubstr("3 saves"), HasSubstr("2 saves kept from SAVE"),
                                  Not(HasSubstr(kOneSaveNote))));
    EXPECT_TRUE(view_.boxes.empty());

    const std::vector<fs::path> kept = Archive(archive).Snapshots("CAMPAIGN.CAM").snapshots;
    window_.Open(game);
    window_.WaitForKeeping();
    view_.RunPosted();
    EXPECT_EQ(Archive(archive).Snapshots("CAMPAIGN.CAM").snapshots, kept);
    EXPECT_THAT(view_.status, HasSubstr("2 saves kept from SAVE"));
    EXPECT_THAT(view_.text, HasSubstr("2 saves kept from SAVE"));

    // Keeping turned off keeps nothing beside the next save opened.
    window_.KeepingChanged(false);
    const fs::path other = game.parent_path() / "OTHER1.SAV";
    window_.Open(other);
    window_.WaitForKeeping();
    view_.RunPosted();
    EXPECT_EQ(KeptOf(archive, "OTHER.CAM"), 0u);
    EXPECT_THAT(view_.status, Not(HasSubstr("kept from")));
}

// The folder's name in the history's note is the file system's, whatever
// the game's code page: it reads the same in the classic and aligned text,
// written from the game's bytes, as in Markdown.
TEST_F(WindowFlowTest, TheHistoryNoteNamesTheFolderInItsOwnLetters) {
    Start();
    view_.page = Page::History;
    window_.PageChanged();
    int run = 0;
    for (const char8_t* folder : {u8"Spielst\u00e4nde", u8"\u5b58\u6863"}) {
        const std::string name(reinterpret_cast<const char*>(folder));
        SCOPED_TRACE(name);
        const fs::path root = dir_.path() / ("played" + std::to_string(++run));
        const fs::path written = WritePlayedFolder(root);
        fs::rename(root / "SAVE", root / fs::path(folder));
        window_.Open(root / fs::path(folder) / written.filename());
        window_.WaitForKeeping();
        view_.RunPosted();
        EXPECT_THAT(view_.status, HasSubstr("2 saves kept from " + name));
        for (const Format format : {Format::Classic, Format::Aligned, Format::Markdown}) {
            view_.chosen = {format, {}};
            window_.ViewChanged();
            EXPECT_THAT(view_.text, HasSubstr("2 saves kept from " + name)) << FormatName(format);
        }
    }
}

// Another save opened while the saves beside the last one are being kept
// stops that keeping before it keeps any more, and nothing more is told of
// it; the History of a save alone in its folder says there is no other.
TEST_F(WindowFlowTest, OpeningAnotherSaveStopsTheKeepingBeside) {
    Start();
    const fs::path archive = dir_.path() / "archive";
    const fs::path game = WritePlayedFolder(dir_.path() / "played");
    writer::GameSpec alone = AppGame();
    alone.save.currentTurn = 5;
    const fs::path single = writer::WriteGameFolder(dir_.path() / "alone", alone);

    // The keeping is held in its first telling (before it keeps a file)
    // until the next save is being opened.
    Gate gate;
    view_.whilePosting = [&gate] { gate.Pass(); };
    window_.Open(game);
    view_.onStopFollowing = [&gate] { gate.Open(); };
    window_.Open(single);
    window_.WaitForKeeping();
    view_.whilePosting = nullptr;
    view_.onStopFollowing = nullptr;
    view_.RunPosted();

    EXPECT_EQ(KeptOf(archive, "CAMPAIGN.CAM"), 2u);  // the two opened
    EXPECT_EQ(KeptOf(archive, "OTHER.CAM"), 0u);
    EXPECT_THAT(view_.status, AllOf(Not(HasSubstr("kept from")), Not(HasSubstr("keeping the saves"))));
    view_.page = Page::History;
    window_.PageChanged();
    EXPECT_THAT(view_.text, AllOf(HasSubstr("no other save of this campaign in SAVE"), Not(HasSubstr(kOneSaveNote))));
}

// "Keep the Saves of a Folder…" asks for a folder (where the save shown is)
// and keeps every save in it, of any campaign, whether or not each version
// is kept; the status line tells what was kept and what was left out. A
// dialog cancelled keeps nothing.
TEST_F(WindowFlowTest, KeepingTheSavesOfAChosenFolder) {
    StartWith({.keepSaves = false});
    const fs::path archive = dir_.path() / "archive";
    const fs::path game = WritePlayedFolder(dir_.path() / "played");
    window_.Open(game);
    window_.KeepFolderChosen();  // cancelled
    ASSERT_EQ(view_.asked.size(), 1u);
    EXPECT_EQ(view_.asked[0].kind, FileAsk::Kind::Folder);
    EXPECT_EQ(view_.asked[0].title, kKeepFolderTitle);
    EXPECT_EQ(view_.asked[0].folder, fs::absolute(game).parent_path());
    window_.WaitForKeeping();
    EXPECT_EQ(view_.RunPosted(), 0);
    EXPECT_EQ(KeptOf(archive, "CAMPAIGN.CAM"), 0u);

    view_.answers = {game.parent_path()};
    window_.KeepFolderChosen();
    window_.WaitForKeeping();
    view_.RunPosted();
    EXPECT_EQ(KeptOf(archive, "CAMPAIGN.CAM"), 3u);
    EXPECT_EQ(KeptOf(archive, "OTHER.CAM"), 2u);
    EXPECT_THAT(view_.status,
                AllOf(HasSubstr("5 saves kept from SAVE"), HasSubstr("1 file left out: not a saved game")));
    view_.page = Page::History;
    window_.PageChanged();
    EXPECT_THAT(view_.text, HasSubstr("3 saves"));
}


// The keeping beside the save opened and that of a folder chosen, running
// at once over the same saves, keep each of them once.
TEST_F(WindowFlowTest, TwoKeepingsAtOnceKeepEachSaveOnce) {
    Start();
    const fs::path archive = dir_.path() / "archive";
    const fs::path game = WritePlayedFolder(dir_.path() / "played");
    view_.answers = {game.parent_path()};
    window_.Open(game);
    window_.KeepFolderChosen();
    window_.WaitForKeeping();
    view_.RunPosted();
    for (const auto& [campaign, count] : {std::pair{"CAMPAIGN.CAM", 3u}, std::pair{"OTHER.CAM", 2u}}) {
        const std::vector<fs::path> kept = Archive(archive).Snapshots(campaign).snapshots;
        EXPECT_EQ(kept.size(), count) << campaign;
        for (const fs::path& file : kept) EXPECT_THAT(PathText(file.filename()), Not(HasSubstr("-2."))) << campaign;
    }
    EXPECT_THAT(view_.status, AllOf(HasSubstr("2 saves kept from SAVE"), HasSubstr("5 saves kept from SAVE")));
}

}  // namespace
}  // namespace rostermark::test

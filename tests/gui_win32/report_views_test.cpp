// The window's other views of a report: the format choice and the option
// boxes redrawing from what is loaded, the HTML clipboard form, and the
// comparison with an earlier save.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "app/gui_win32/clipboard.hpp"
#include "report/formats.hpp"
#include "tests/gui_win32/window_fixture.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

void EmptyFolder(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

TEST_F(WindowTest, FormatAndOptionsRedrawFromWhatIsLoaded) {
    const fs::path save = Write(SmallGame());
    std::map<Format, std::wstring> plain, named;
    for (const FormatInfo& info : kFormats) {
        const Format format = info.format;
        plain[format] = ExpectedIn(save, {format, {}});
        named[format] = ExpectedIn(save, {format, {.Name = true}});
    }
    ClickFor(save);
    EmptyFolder(dir_.path());  // a redraw must not need the game's files

    for (const FormatInfo& info : kFormats) {
        const Format format = info.format;
        const std::string title(FormatTitle(format));
        Choose(format);
        EXPECT_EQ(Memo(), plain[format]) << title;
        EXPECT_EQ(ClipboardText(), Memo()) << title;
        Tick(window_->cbName);
        EXPECT_EQ(Memo(), named[format]) << title;
        EXPECT_EQ(ClipboardText(), Memo()) << title;
        Tick(window_->cbName);
    }
    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_THAT(named[Format::Markdown], HasSubstr(L"M\u00FCller"));  // the names do differ
    EXPECT_THAT(plain[Format::Markdown], Not(HasSubstr(L"M\u00FCller")));
}

TEST_F(WindowTest, ALookupTheNewColumnsNeedFailsThroughTheErrorBox) {
    writer::GameSpec game = SmallGame();
    game.save.units[0].nameIndex = 10001;  // named from a slot past the list
    const fs::path save = Write(game);
    ClickFor(save);
    ASSERT_TRUE(dialogs_.boxes.empty());
    SetClipboardText(L"pasted elsewhere");

    Tick(window_->cbName);
    EXPECT_EQ(Memo(), L"");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].type, UINT{MB_OK | MB_ICONERROR});
    EXPECT_THAT(dialogs_.boxes[0].text, StartsWith(L"Error! Check your e-file!\n"));
    EXPECT_THAT(dialogs_.boxes[0].text, HasSubstr(L"name index 10001"));
    EXPECT_EQ(ClipboardText(), L"pasted elsewhere");

    Tick(window_->cbName);  // without the column the loaded game draws again
    EXPECT_EQ(Memo(), ExpectedIn(save, {}));
    EXPECT_EQ(dialogs_.boxes.size(), 1u);
}

// The header of "HTML Format" data: each "Name:value" line before the page.
std::map<std::string, std::string> HtmlHeader(const std::string& data) {
    std::map<std::string, std::string> fields;
    std::size_t at = 0;
    while (at < data.size() && data[at] != '<') {
        const std::size_t end = data.find("\r\n", at);
        const std::size_t colon = data.find(':', at);
        if (end == std::string::npos || colon > end) break;
        fields[data.substr(at, colon - at)] = data.substr(colon + 1, end - colon - 1);
        at = end + 2;
    }
    return fields;
}

std::size_t Offset(const std::map<std::string, std::string>& header, const std::string& name) {
    const auto found = header.find(name);
    if (found == header.end()) {
        ADD_FAILURE() << "no " << name;
        return 0;
    }
    return std::stoul(found->second);
}

// Checks `data` as the "HTML Format" of `page`; returns the fragment.
std::string FragmentOf(const std::string& data, const std::string& page) {
    const auto header = HtmlHeader(data);
    EXPECT_EQ(header.count("Version"), 1u);
    const std::size_t startHtml = Offset(header, "StartHTML");
    const std::size_t endHtml = Offset(header, "EndHTML");
    const std::size_t startFragment = Offset(header, "StartFragment");
    const std::size_t endFragment = Offset(header, "EndFragment");
    EXPECT_LE(startHtml, startFragment);
    EXPECT_LE(startFragment, endFragment);
    EXPECT_LE(endFragment, endHtml);
    EXPECT_EQ(endHtml, data.size());
    if (endHtml > data.size() || endFragment > endHtml) return {};
    const std::string start = "<!--StartFragment-->", end = "<!--EndFragment-->";
    EXPECT_EQ(data.substr(startFragment - start.size(), start.size()), start);
    EXPECT_EQ(data.substr(endFragment, end.size()), end);
    // Without its two marks the HTML is the page, byte for byte.
    std::string html = data.substr(startHtml, endHtml - startHtml);
    html.erase(endFragment - startHtml, end.size());
    html.erase(startFragment - startHtml - start.size(), start.size());
    EXPECT_EQ(html, page);
    return data.substr(startFragment, endFragment - startFragment);
}

TEST(CfHtml, MarksTheBodyOrTheWholePage) {
    struct Case {
        std::string page, fragment;
    };
    const std::vector<Case> cases = {
        {"<!DOCTYPE html>\r\n<html><body>\r\n<p>\xC5\xA0koda</p>\r\n</body></html>\r\n",
         "\r\n<p>\xC5\xA0koda</p>\r\n"},
        {"<HTML><BODY class=\"report\"><table></table></BODY></HTML>", "<table></table>"},
        {"<p>no body</p>", "<p>no body</p>"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FragmentOf(CfHtml(c.page), c.page), c.fragment) << c.page;
}

TEST_F(WindowTest, HtmlReachesTheClipboardInTheHtmlFormatToo) {
    const fs::path save = Write(SmallGame());
    Tick(window_->cbName);
    ClickFor(save);
    EXPECT_EQ(ClipboardHtml(), std::nullopt);  // classic is text alone

    Choose(Format::Html);
    const std::wstring page = Memo();
    EXPECT_EQ(page, ExpectedIn(save, {Format::Html, {.Name = true}}));
    EXPECT_EQ(ClipboardText(), page);
    const std::optional<std::string> html = ClipboardHtml();
    ASSERT_TRUE(html.has_value());
    // Offsets count bytes: "M\u00FCller" and "\u0160koda" take two each.
    const std::string fragment = FragmentOf(*html, Utf8FromWide(page));
    EXPECT_THAT(fragment, HasSubstr("<table"));
    EXPECT_THAT(fragment, HasSubstr("M\xC3\xBCller"));
    EXPECT_THAT(fragment, Not(HasSubstr("<body")));

    Choose(Format::Csv);
    EXPECT_EQ(ClipboardText(), Memo());
    EXPECT_EQ(ClipboardHtml(), std::nullopt);
}

TEST_F(WindowTest, ComparesWithAnEarlierSaveUntilDropped) {
    writer::GameSpec before = SmallGame();
    before.save.units.pop_back();  // the Pak 36 joins later
    before.save.units[0].experience = 60;
    writer::GameSpec after = SmallGame();
    after.otherSaves = {{"GAME0.SAV", before.save}};
    const fs::path save = Write(after);
    const fs::path earlier = save.parent_path() / "GAME0.SAV";
    ClickFor(save);

    CompareWith(earlier);
    EXPECT_EQ(dialogs_.lastState.lpstrFilter, window_->OD_RMK.lpstrFilter);  // the same dialog
    EXPECT_EQ(dialogs_.lastState.Flags, window_->OD_RMK.Flags);
    ASSERT_NE(dialogs_.lastState.lpstrInitialDir, nullptr);  // in the saved game's folder
    EXPECT_EQ(std::wstring(dialogs_.lastState.lpstrInitialDir), save.parent_path().wstring());
    EXPECT_EQ(WindowText(window_->lblEarlier), L"since GAME0.SAV");
    EXPECT_TRUE(IsWindowEnabled(window_->btnDropEarlier));
    EXPECT_EQ(Memo(), ExpectedIn(save, {}, &earlier));
    EXPECT_THAT(Memo(), HasSubstr(L"Changes since Opening Moves, turn 0\r\n"));
    EXPECT_EQ(ClipboardText(), Memo());

    Choose(Format::Markdown);  // the changes follow the format
    EXPECT_EQ(Memo(), ExpectedIn(save, {Format::Markdown, {}}, &earlier));
    EXPECT_EQ(ClipboardText(), Memo());

    // The open dialog still offers the saved game, the compare dialog the
    // earlier one.
    dialogs_.answer = std::nullopt;
    Click();
    EXPECT_EQ(dialogs_.offered.back(), save.wstring());
    Press(window_->btnCompare);
    EXPECT_EQ(dialogs_.offered.back(), earlier.wstring());

    Press(window_->btnDropEarlier);
    EXPECT_EQ(Memo(), ExpectedIn(save, {Format::Markdown, {}}));
    EXPECT_EQ(ClipboardText(), Memo());
    EXPECT_EQ(WindowText(window_->lblEarlier), L"");
    EXPECT_FALSE(IsWindowEnabled(window_->btnDropEarlier));
    EXPECT_TRUE(dialogs_.boxes.empty());

    CompareWith(save.parent_path() / "NONE.SAV");  // a save that cannot be read is not kept
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_THAT(dialogs_.boxes[0].text, HasSubstr(L"NONE.SAV"));
    EXPECT_EQ(WindowText(window_->lblEarlier), L"");
    EXPECT_FALSE(IsWindowEnabled(window_->btnDropEarlier));
}

}  // namespace
}  // namespace rostermark::test

// The window's other views of a report: the format choice and the option
// boxes redrawing from what is loaded, the HTML clipboard form, and the
// comparison with an earlier save.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "app/gui_win32/clipboard.hpp"
#include "app/gui_win32/picture_view.hpp"
#include "app/report_run.hpp"
#include "app/window/window_design.hpp"
#include "app/window/window_look.hpp"
#include "archive/archive.hpp"
#include "platform/codepage.hpp"
#include "platform/error.hpp"
#include "report/writers/formats.hpp"
#include "tests/gui_win32/window_fixture.hpp"
#include "tests/support/classic_run.hpp"
#include "tests/support/option_box_cases.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
namespace design = window_design;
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
        // A picture's clipboard is its image (see ShowsPicturesAndCopiesThemAsImages).
        const bool text = info.kind == OutputKind::Text;
        Choose(format);
        EXPECT_EQ(Memo(), plain[format]) << title;
        if (text) {
            EXPECT_EQ(ClipboardText(), Memo()) << title;
        }
        Tick(window_->cbName);
        EXPECT_EQ(Memo(), named[format]) << title;
        if (text) {
            EXPECT_EQ(ClipboardText(), Memo()) << title;
        }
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
    EXPECT_THAT(dialogs_.boxes[0].text, HasSubstr(L"\n\nName index 10001"));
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
    EXPECT_EQ(dialogs_.picks.back().title, L"Compare with an earlier save");
    EXPECT_EQ(dialogs_.picks.back().initialDir, save.parent_path().wstring());  // in the saved game's folder
    EXPECT_EQ(dialogs_.picks.back().offered, earlier.wstring());  // the only other save there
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

    // A save that cannot be read is not kept; the report stays, without
    // the changes, and the status line says why.
    SetClipboardText(L"pasted elsewhere");
    CompareWith(save.parent_path() / "NONE.SAV");
    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_EQ(Memo(), ExpectedIn(save, {Format::Markdown, {}}));
    EXPECT_EQ(ClipboardText(), Memo());
    EXPECT_THAT(Status(), HasSubstr(L"; not compared: "));
    EXPECT_THAT(TipOf(*window_, window_->lblStatus), HasSubstr(L"NONE.SAV"));
    EXPECT_EQ(WindowText(window_->lblEarlier), L"");
    EXPECT_FALSE(IsWindowEnabled(window_->btnDropEarlier));
}

// The compare dialog opens in the shown save's folder (before one is read,
// in the remembered one's) on the newest other save there, and refuses the
// shown save itself in words.
TEST_F(WindowTest, CompareDialogOffersTheNewestOtherSaveBesideTheShownOne) {
    dialogs_.answer = std::nullopt;
    SendMessageW(window_->handle(), WM_COMMAND, kCompareCommand, 0);  // nothing shown: greyed, nothing asked
    EXPECT_TRUE(dialogs_.picks.empty());

    writer::GameSpec game = SmallGame();
    game.otherSaves = {{"OLDER.SAV", SmallGame().save}, {"NEWER.SAV", SmallGame().save}};
    const fs::path save = Write(game);
    const fs::path older = save.parent_path() / "OLDER.SAV", newer = save.parent_path() / "NEWER.SAV";
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(older, now - std::chrono::hours(2));
    fs::last_write_time(newer, now - std::chrono::hours(1));
    fs::last_write_time(save, now);  // the newest of all, and not offered
    HKEY key = OpenSettingsKey();
    const std::wstring remembered = save.wstring();
    RegSetValueExW(key, L"LastFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(remembered.c_str()),
                   static_cast<DWORD>((remembered.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    window_ = NewWindow();
    SendMessageW(window_->handle(), WM_COMMAND, kCompareCommand, 0);  // remembered, not yet read: greyed still
    EXPECT_TRUE(dialogs_.picks.empty());
    SendMessageW(window_->handle(), WM_COMMAND, kRunAgainCommand, 0);  // F5 reads the save remembered

    Press(window_->btnCompare);
    ASSERT_FALSE(dialogs_.picks.empty());
    EXPECT_EQ(dialogs_.picks.back().title, L"Compare with an earlier save");
    EXPECT_EQ(dialogs_.picks.back().initialDir, save.parent_path().wstring());
    EXPECT_EQ(dialogs_.picks.back().offered, newer.wstring());
    CompareWith(save);  // the save that F5 reads is refused too
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, L"Information");
    EXPECT_EQ(dialogs_.boxes[0].type, UINT{MB_OK | MB_ICONINFORMATION});
    EXPECT_EQ(dialogs_.boxes[0].text,
              L"GAME1.SAV is the saved game shown. Choose an earlier save of the same campaign to compare it with.");
    EXPECT_EQ(WindowText(window_->lblEarlier), L"");

    const std::wstring report = Memo();
    CompareWith(save.parent_path() / "." / "GAME1.SAV");  // another spelling of it
    EXPECT_EQ(dialogs_.boxes.size(), 2u);
    EXPECT_EQ(Memo(), report);
    EXPECT_EQ(WindowText(window_->lblEarlier), L"");
    CompareWith(older);
    EXPECT_EQ(WindowText(window_->lblEarlier), L"since OLDER.SAV");
    EXPECT_EQ(dialogs_.boxes.size(), 2u);
}

// A campaign of many units, more than the text area shows, and the same one
// a scenario earlier with fewer.
writer::GameSpec ManyUnits(int count) {
    writer::GameSpec game = SmallGame();
    for (int i = 0; i < count; ++i)
        game.save.units.push_back({.equipId = static_cast<std::uint16_t>(1 + i % 3),
                                   .experience = static_cast<std::uint16_t>(50 + i)});
    return game;
}

std::wstring LineOf(HWND memo, LRESULT line) {
    std::vector<wchar_t> text(512, L'\0');
    *reinterpret_cast<WORD*>(text.data()) = static_cast<WORD>(text.size() - 1);
    const LRESULT n = SendMessageW(memo, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()));
    return std::wstring(text.data(), static_cast<std::size_t>(n));
}

TEST_F(WindowTest, TheChangesComeIntoView) {
    writer::GameSpec after = ManyUnits(60);
    after.otherSaves = {{"GAME0.SAV", ManyUnits(50).save}};
    const fs::path save = Write(after);
    ClickFor(save);
    ASSERT_EQ(SendMessageW(window_->Memo1, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    CompareWith(save.parent_path() / "GAME0.SAV");
    ASSERT_THAT(Memo(), HasSubstr(L"Changes since "));
    // The caret on the changes' heading, far below the top, and the heading in view.
    DWORD start = 0;
    SendMessageW(window_->Memo1, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    const LRESULT caret = SendMessageW(window_->Memo1, EM_LINEFROMCHAR, start, 0);
    EXPECT_THAT(LineOf(window_->Memo1, caret), StartsWith(L"Changes since "));
    const LRESULT first = SendMessageW(window_->Memo1, EM_GETFIRSTVISIBLELINE, 0, 0);
    RECT text{};
    SendMessageW(window_->Memo1, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    HDC dc = GetDC(window_->Memo1);
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window_->Memo1, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    ReleaseDC(window_->Memo1, dc);
    const LRESULT shown = (text.bottom - text.top) / metrics.tmHeight;
    EXPECT_GT(first, 0);
    EXPECT_GE(caret, first);
    EXPECT_LT(caret, first + shown);
    // As far as the text goes: the heading at the top, or the last line at the bottom.
    const LRESULT lines = SendMessageW(window_->Memo1, EM_GETLINECOUNT, 0, 0);
    EXPECT_TRUE(first == caret || first + shown >= lines) << first << " " << caret << " " << lines;

    Choose(Format::Markdown);  // a redraw starts at the top again
    EXPECT_EQ(SendMessageW(window_->Memo1, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// Each option box says what it does; one that changes nothing in the format
// shown is disabled and says why, its tick kept for the formats it changes.
TEST_F(WindowTest, OptionBoxesTellWhatTheyDoAndWhenNot) {
    const std::array<HWND, 5> boxes = {window_->cbName, window_->cbNation, window_->cbOverstr, window_->cbKill,
                                       window_->cbEz};
    Tick(window_->cbName);
    ClickFor(Write(SmallGame()));
    for (const OptionBoxCase& c : kOptionBoxCases) {
        for (const auto& [button, page] : {std::pair{window_->btnHistory, Page::History}, std::pair{window_->btnMap, Page::Map}})
            if ((SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED) != (c.page == page)) Tick(button);
        Choose(c.format);
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            SCOPED_TRACE(std::string(FormatTitle(c.format)) + " page " + std::to_string(static_cast<int>(c.page)) +
                         ", " + design::kOptionBoxes[b].name);
            EXPECT_EQ(IsWindowEnabled(boxes[b]) != FALSE, c.enabled[b]);
            const std::wstring tip = TipOf(*window_, boxes[b]);
            EXPECT_THAT(tip, HasSubstr(WideFromUtf8(kOptionBoxTipWords[b])));
            EXPECT_EQ(tip.find(L"\n(") != std::wstring::npos, !c.enabled[b]) << testing::PrintToString(tip);
            // The same over its place, where the window has the mouse while it is disabled.
            EXPECT_EQ(TipOf(*window_, boxes[b], true), tip);
        }
    }
    EXPECT_EQ(SendMessageW(window_->cbName, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(TipOf(*window_, window_->cbEz),
              L"Class headers underlined as [u]Tank[/u], for the Ezboard forum service\n"
              L"(not in JSON, whose headers are its own)");
    // The place the window's tip covers is the control's, after the window
    // changed its size too; the × button, disabled with nothing to drop, has one.
    EXPECT_EQ(TipOf(*window_, window_->btnDropEarlier, true), L"Stop comparing with the earlier save");
    for (const bool resized : {false, true}) {
        if (resized) SetWindowPos(window_->handle(), nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
        for (const HWND control : {window_->cbKill, window_->btnDropEarlier}) {
            TTTOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = window_->handle();
            tool.uId = static_cast<UINT_PTR>(GetDlgCtrlID(control));
            ASSERT_TRUE(SendMessageW(window_->tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
            RECT place;
            GetWindowRect(control, &place);
            MapWindowPoints(nullptr, window_->handle(), reinterpret_cast<POINT*>(&place), 2);
            EXPECT_TRUE(EqualRect(&tool.rect, &place)) << resized << " " << GetDlgCtrlID(control);
        }
    }
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Command(const TfMain& window, int command) {
    SendMessageW(window.handle(), WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// "Save As…" writes the page shown in its format, with its extension, as the
// command writes it: a CSV with its byte-order mark, which the text area and
// the clipboard go without; a picture as its bytes.
bool Shows(HWND control) { return (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// A picture format shows the picture in the text area's place, fitted whole
// to the view in the middle of it, with no scroll bars, until a click (or
// Space) shows it at full size, with scroll bars where it is larger; the tip
// follows. The clipboard holds its bitmap and its PNG (an SVG also as
// itself). A text format brings the text back.
TEST_F(WindowTest, ShowsPicturesAndCopiesThemAsImages) {
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    PictureView& view = window_->picView();
    EXPECT_FALSE(Shows(view.handle()));
    SetWindowPos(window_->handle(), nullptr, 0, 0, 640, 560, SWP_NOMOVE | SWP_NOZORDER);  // narrower than 800 px
    const UINT pngFormat = RegisterClipboardFormatW(L"PNG");
    const UINT svgFormat = RegisterClipboardFormatW(L"image/svg+xml");
    for (const Format format : {Format::Png, Format::Svg}) {
        const std::string title(FormatTitle(format));
        Choose(format);
        EXPECT_TRUE(Shows(view.handle())) << title;
        EXPECT_FALSE(Shows(window_->Memo1)) << title;
        ASSERT_EQ(view.pixels().width, 800) << title;
        RECT client{};
        GetClientRect(view.handle(), &client);
        ASSERT_LT(client.right, 800) << title;
        EXPECT_FALSE(HasStyle(view.handle(), WS_HSCROLL)) << title;
        EXPECT_FALSE(HasStyle(view.handle(), WS_VSCROLL)) << title;
        const window_design::Size room =
            window_look::PictureRoom({client.right, client.bottom}, static_cast<int>(window_->dpi()));
        const int fittedWidth = view.shownWidth();
        EXPECT_TRUE(fittedWidth == room.width || view.shownHeight() == room.height) << title;
        EXPECT_LE(fittedWidth, room.width) << title;
        EXPECT_LE(view.shownHeight(), room.height) << title;
        const POINT at = view.shownAt();
        EXPECT_LE(std::abs(at.x - (client.right - at.x - fittedWidth)), 1) << title;
        EXPECT_LE(std::abs(at.y - (client.bottom - at.y - view.shownHeight())), 1) << title;
        EXPECT_THAT(WindowText(view.handle()), StartsWith(L"Card of ")) << title;

        const auto dib = ClipboardBytes(CF_DIB);
        ASSERT_TRUE(dib && dib->size() >= sizeof(BITMAPINFOHEADER)) << title;
        BITMAPINFOHEADER header{};
        std::memcpy(&header, dib->data(), sizeof header);
        EXPECT_EQ(header.biWidth, 800) << title;
        EXPECT_EQ(header.biHeight, view.pixels().height) << title;
        EXPECT_EQ(dib->size(), sizeof header + std::size_t{800} * 4 * static_cast<std::size_t>(header.biHeight));
        const auto png = ClipboardBytes(pngFormat);
        ASSERT_TRUE(png && png->size() > 8) << title;
        EXPECT_EQ(std::string(png->begin(), png->begin() + 4), "\x89PNG") << title;
        const auto svg = ClipboardBytes(svgFormat);
        EXPECT_EQ(svg.has_value(), format == Format::Svg) << title;
        if (svg) {
            EXPECT_THAT(std::string(svg->begin(), svg->end()), HasSubstr("<svg")) << title;
        }

        SendMessageW(view.handle(), WM_LBUTTONUP, 0, 0);
        EXPECT_TRUE(view.fullSize()) << title;
        EXPECT_EQ(view.shownWidth(), 800) << title;
        EXPECT_TRUE(HasStyle(view.handle(), WS_HSCROLL)) << title;
        SendMessageW(view.handle(), WM_LBUTTONUP, 0, 0);
        EXPECT_EQ(view.shownWidth(), fittedWidth) << title;
        EXPECT_FALSE(HasStyle(view.handle(), WS_HSCROLL)) << title;
        SendMessageW(view.handle(), WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_TRUE(view.fullSize()) << title;
        SendMessageW(view.handle(), WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_FALSE(view.fullSize()) << title;
    }
    Choose(Format::Aligned);
    EXPECT_FALSE(Shows(view.handle()));
    EXPECT_TRUE(Shows(window_->Memo1));
    EXPECT_EQ(view.pixels().width, 0);
    EXPECT_EQ(ClipboardText(), Memo());
}

// The decoder refuses what is not a PNG; the bitmap turns the rows over.
TEST(Pictures, DecodeRefusesWhatIsNotAPngAndTheBitmapIsBottomUp) {
    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_THROW(DecodePng(junk), std::exception);
    Pixels two{1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
    const std::vector<std::uint8_t> dib = DibOf(two);
    ASSERT_EQ(dib.size(), sizeof(BITMAPINFOHEADER) + 8);
    EXPECT_EQ(std::vector<std::uint8_t>(dib.end() - 8, dib.end()), (std::vector<std::uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST_F(WindowTest, SaveAsWritesThePageShownInItsFormat) {
    Command(*window_, kSaveAsCommand);  // nothing shown: nothing to save
    EXPECT_TRUE(dialogs_.saves.empty());
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    Choose(Format::Csv);
    ASSERT_FALSE(Memo().empty());
    EXPECT_NE(Memo()[0], L'\xFEFF');
    EXPECT_NE(ClipboardText().value_or(L"?")[0], L'\xFEFF');

    const fs::path out = dir_ / "saved";
    fs::create_directories(out);
    writer::WriteFile(out / "roster.csv", writer::Bytes{'o', 'l', 'd'});  // replaced, as the dialog asked
    dialogs_.saveAnswer = (out / "roster.csv").wstring();
    Command(*window_, kSaveAsCommand);
    ASSERT_EQ(dialogs_.saves.size(), 1u);
    const FakeDialogs::Pick& pick = dialogs_.saves[0];
    EXPECT_EQ(pick.title, L"Save the report as");
    EXPECT_EQ(fs::path(pick.offered).filename(), fs::path(L"Opening Moves - turn 0.csv"));
    EXPECT_EQ(pick.defaultExtension, L"csv");
    EXPECT_EQ(pick.filter, (std::vector<std::wstring>{L"CSV files (*.csv)", L"*.csv", L"All files (*.*)", L"*.*"}));
    EXPECT_TRUE(pick.flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(FileText(out / "roster.csv"), "\xEF\xBB\xBF" + Utf8FromWide(Memo()));  // CR LF, as Windows' files
    EXPECT_THAT(Status(), HasSubstr(L"; saved as " + (out / "roster.csv").wstring()));

    // The next dialog opens where the last report went; a folder that is not
    // there says so in the error box.
    Choose(Format::Markdown);
    dialogs_.saveAnswer = (out / "gone" / "roster.md").wstring();
    Command(*window_, kSaveAsCommand);
    EXPECT_EQ(fs::path(dialogs_.saves[1].offered), out / "Opening Moves - turn 0.md");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, L"Error");
    EXPECT_THAT(dialogs_.boxes[0].text, StartsWith(L"The report could not be saved.\n"));
    EXPECT_THAT(dialogs_.boxes[0].text, HasSubstr(L"gone"));
    dialogs_.saveAnswer = std::nullopt;  // cancelled: nothing written
    Command(*window_, kSaveAsCommand);
    EXPECT_EQ(dialogs_.saves.size(), 3u);
    EXPECT_EQ(dialogs_.boxes.size(), 1u);

    // A picture is saved as its bytes, not as the note the text area shows.
    Choose(Format::Png);
    dialogs_.saveAnswer = (out / "roster.png").wstring();
    Command(*window_, kSaveAsCommand);
    EXPECT_EQ(fs::path(dialogs_.saves.back().offered).filename(), fs::path(L"Opening Moves - turn 0.png"));
    EXPECT_EQ(dialogs_.saves.back().defaultExtension, L"png");
    EXPECT_THAT(FileText(out / "roster.png"), StartsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_THAT(Memo(), StartsWith(L"The PNG is written by the command:"));
}

// The Map button shows the campaign's map as a picture in any format; it and
// History are never down together. "Save As…" and the clipboard hold the
// command's very bytes: PNG, or SVG when that is chosen.
TEST_F(WindowTest, MapShowsTheCampaignMapAndHistoryLetsItUp) {
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    const std::wstring report = Memo();
    const auto command = [&](Format format) {
        const TextDecoder decode("cp1252");
        const test::WrittenPage map =
            test::WritePage(SaveInput::OnDisk(save), Page::Map, {format, {}}, &decode, DefaultArchiveFolder());
        EXPECT_TRUE(map.output) << map.detail;
        return map.output ? std::string(map.output->bytes.begin(), map.output->bytes.end()) : std::string();
    };
    const std::string png = command(Format::Png), svg = command(Format::Svg);
    const auto down = [](HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; };

    Tick(window_->btnMap);
    EXPECT_TRUE(down(window_->btnMap));
    EXPECT_TRUE(Shows(window_->picView().handle()));
    EXPECT_FALSE(Shows(window_->Memo1));
    for (HWND box : {window_->cbName, window_->cbNation, window_->cbOverstr, window_->cbKill, window_->cbEz})
        EXPECT_FALSE(IsWindowEnabled(box));
    EXPECT_THAT(TipOf(*window_, window_->cbName, true), HasSubstr(L"(not on the campaign map)"));
    const UINT pngFormat = RegisterClipboardFormatW(L"PNG");
    const UINT svgFormat = RegisterClipboardFormatW(L"image/svg+xml");
    const auto text = [](const std::optional<std::vector<std::uint8_t>>& bytes) {
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
    };
    EXPECT_EQ(text(ClipboardBytes(pngFormat)), png);
    // Laying the map out leaves nothing in the temporary folder, open or not.
    for (const auto& entry : fs::directory_iterator(dir_ / "temp"))
        EXPECT_NE(entry.path().extension(), fs::path(L".tmp")) << entry.path();

    const fs::path out = dir_ / "maps";
    fs::create_directories(out);
    for (const auto& [format, bytes, name] : {std::tuple{Format::Markdown, png, L"Opening Moves - turn 0-map.png"},
                                              std::tuple{Format::Svg, svg, L"Opening Moves - turn 0-map.svg"}}) {
        Choose(format);
            EXPECT_TRUE(Shows(window_->picView().handle()));
        dialogs_.saveAnswer = (out / name).wstring();
        Command(*window_, kSaveAsCommand);
        EXPECT_EQ(fs::path(dialogs_.saves.back().offered).filename(), fs::path(name));
        EXPECT_EQ(FileText(out / name), bytes);
    }
    EXPECT_EQ(text(ClipboardBytes(svgFormat)), svg);
    Command(*window_, kOpenInBrowserCommand);
    ASSERT_FALSE(dialogs_.browsed.empty());
    EXPECT_EQ(fs::path(dialogs_.browsed.back()).filename(), fs::path(L"GAME1-map.html"));

    Choose(Format::Classic);
    Tick(window_->btnHistory);
    EXPECT_TRUE(down(window_->btnHistory));
    EXPECT_FALSE(down(window_->btnMap));
    // The page pressed in reads so: its caption bold, the other's not.
    const auto bold = [](HWND button) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)), sizeof font, &font);
        return font.lfWeight >= FW_BOLD;
    };
    EXPECT_TRUE(bold(window_->btnHistory));
    EXPECT_FALSE(bold(window_->btnMap));
    EXPECT_THAT(Memo(), StartsWith(L"Campaign history: "));
    Tick(window_->btnMap);
    EXPECT_FALSE(down(window_->btnHistory));
    EXPECT_FALSE(bold(window_->btnHistory));
    EXPECT_TRUE(bold(window_->btnMap));
    EXPECT_TRUE(Shows(window_->picView().handle()));
    // The picture view is named by what it shows.
    EXPECT_THAT(WindowText(window_->picView().handle()), StartsWith(L"Map of the campaign, "));
    Tick(window_->btnMap);
    EXPECT_FALSE(bold(window_->btnMap));
    EXPECT_TRUE(Shows(window_->Memo1));
    EXPECT_EQ(Memo(), report);
    EXPECT_TRUE(dialogs_.boxes.empty());
}

// "Open in Browser" writes the page shown, as HTML, to a folder of its own
// under the temporary folder and hands it to the browser; the folder goes
// with the window.
TEST_F(WindowTest, OpenInBrowserWritesAPageOfItsOwn) {
    Command(*window_, kOpenInBrowserCommand);  // nothing shown yet
    EXPECT_TRUE(dialogs_.browsed.empty());
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    Choose(Format::Markdown);
    Command(*window_, kOpenInBrowserCommand);
    ASSERT_EQ(dialogs_.browsed.size(), 1u);
    const fs::path page(dialogs_.browsed[0]);
    EXPECT_EQ(page.filename(), fs::path(L"GAME1.html"));
    const fs::path folder = page.parent_path();
    EXPECT_TRUE(fs::equivalent(folder.parent_path(), dir_ / "temp"));
    std::string html = Utf8FromWide(ExpectedIn(save, {Format::Html, {}}));
    for (std::size_t at; (at = html.find("\r\n")) != std::string::npos;) html.erase(at, 1);
    EXPECT_EQ(FileText(page), html);
    EXPECT_EQ(Memo(), ExpectedIn(save, {Format::Markdown, {}}));  // the text area stays as it was
    EXPECT_THAT(Status(), HasSubstr(L"; opened in the browser"));

    Tick(window_->btnHistory);
    Command(*window_, kOpenInBrowserCommand);
    ASSERT_EQ(dialogs_.browsed.size(), 2u);
    EXPECT_EQ(fs::path(dialogs_.browsed[1]).filename(), fs::path(L"GAME1-history-2.html"));
    window_.reset();
    EXPECT_FALSE(fs::exists(folder));
}

// The settings' entry `name` as the window stored it; "(none)" without one.
std::wstring StoredEntry(const std::wstring& key, const wchar_t* name) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return L"(none)";
    wchar_t value[512] = {};
    DWORD type = 0, bytes = sizeof value - sizeof(wchar_t);
    const LSTATUS got = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
    RegCloseKey(opened);
    return got == ERROR_SUCCESS && type == REG_SZ ? std::wstring(value) : L"(none)";
}

void StoreEntry(HKEY key, const wchar_t* name, const std::wstring& value) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// The captions of the context menu's Language choices, each with a '*' after
// it when checked.
std::vector<std::wstring> LanguageChoices(const TfMain& window) {
    HMENU menu = window.NewContextMenu();
    std::vector<std::wstring> choices;
    if (menu == nullptr) return choices;
    HMENU languages = GetSubMenu(menu, GetMenuItemCount(menu) - 1);
    for (int i = 0; languages != nullptr && i < GetMenuItemCount(languages); ++i) {
        wchar_t caption[64] = {};
        GetMenuStringW(languages, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
        const bool checked = (GetMenuState(languages, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
        choices.push_back(std::wstring(caption) + (checked ? L"*" : L""));
    }
    DestroyMenu(menu);
    return choices;
}

// A page whose drawing fails shows the error on the page and in the status
// line, with no box; the report and every other page still draw. While it
// draws, the page is marked in the registry.
TEST_F(WindowTest, APageThatCannotBeDrawnIsAnErrorOnThePage) {
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    const std::wstring report = Memo();
    std::wstring marked;
    window_->session().SetDrawingProbe([&](Page page) {
        marked = StoredEntry(key_, L"Drawing");
        if (page == Page::Map) throw GameError("map", "the stroker ran out of room");
    });
    Tick(window_->btnMap);
    EXPECT_EQ(marked, L"map");
    EXPECT_EQ(Memo(), L"Error! Check your e-file!\r\nmap: the stroker ran out of room\r\n");
    EXPECT_TRUE(Shows(window_->Memo1));
    EXPECT_FALSE(Shows(window_->picView().handle()));
    EXPECT_THAT(Status(), HasSubstr(L"; not drawn: map: the stroker ran out of room"));
    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_EQ(StoredEntry(key_, L"Drawing"), L"");

    Tick(window_->btnMap);  // the report again
    EXPECT_EQ(Memo(), report);
    EXPECT_EQ(marked, L"report");
    EXPECT_THAT(Status(), Not(HasSubstr(L"not drawn")));
}

// A window that died drawing a page (its mark still in the registry) starts
// on the report and says why; the mark is gone then.
TEST_F(WindowTest, AWindowThatDiedDrawingStartsOnTheReport) {
    const fs::path save = Write(SmallGame());
    window_.reset();
    HKEY key = OpenSettingsKey();
    StoreEntry(key, L"LastFile", save.wstring());
    StoreEntry(key, L"Map", L"1");
    StoreEntry(key, L"Drawing", L"map");
    RegCloseKey(key);
    window_ = NewWindow();
    const auto down = [](HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; };
    EXPECT_FALSE(down(window_->btnMap));
    EXPECT_FALSE(down(window_->btnHistory));
    const std::wstring said =
        L"The window closed while drawing the campaign map of GAME1.SAV last time; it starts on the report";
    EXPECT_EQ(Memo(), said);
    EXPECT_THAT(TipOf(*window_, window_->lblStatus), HasSubstr(said));
    EXPECT_EQ(StoredEntry(key_, L"Drawing"), L"");
    EXPECT_EQ(StoredEntry(key_, L"Map"), L"0");
    Command(*window_, kRunAgainCommand);
    EXPECT_EQ(Memo(), ExpectedIn(save, {}));
    EXPECT_TRUE(dialogs_.boxes.empty());
}

// The context menu's Language choices: the system's and each language in its
// own name, the stored one checked (the system's for none or a broken one);
// a choice is stored for the next start and said in the status line.
TEST_F(WindowTest, TheLanguageChosenIsStoredForTheNextStart) {
    std::vector<std::wstring> choices = LanguageChoices(*window_);
    ASSERT_GE(choices.size(), 3u);
    EXPECT_EQ(choices[0], L"The system's*");
    const std::size_t deutsch =
        static_cast<std::size_t>(std::find(choices.begin(), choices.end(), L"Deutsch") - choices.begin());
    ASSERT_LT(deutsch, choices.size());
    Command(*window_, kFirstLanguageCommand + static_cast<int>(deutsch));
    EXPECT_EQ(StoredEntry(key_, L"Language"), L"de");
    EXPECT_EQ(Status(), L"The window speaks Deutsch from its next start");
    choices = LanguageChoices(*window_);
    EXPECT_EQ(choices[0], L"The system's");
    ASSERT_LT(deutsch, choices.size());
    EXPECT_EQ(choices[deutsch], L"Deutsch*");
    EXPECT_EQ(std::count_if(choices.begin(), choices.end(), [](const std::wstring& c) { return c.ends_with(L"*"); }), 1);

    Command(*window_, kFirstLanguageCommand);  // back to the system's
    EXPECT_EQ(StoredEntry(key_, L"Language"), L"");
    EXPECT_EQ(LanguageChoices(*window_)[0], L"The system's*");
    HKEY key = OpenSettingsKey();
    StoreEntry(key, L"Language", L"../de");
    RegCloseKey(key);
    EXPECT_EQ(LanguageChoices(*window_)[0], L"The system's*");
}

}  // namespace
}  // namespace rostermark::test

// Whole runs of the Win32 window through its dialog seam: the designed
// window, the report, "No core units", the error path and dropped files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "app/report_run.hpp"
#include "app/window/window_design.hpp"
#include "platform/translation.hpp"
#include "report/writers/formats.hpp"
#include "tests/gui_win32/window_fixture.hpp"
#include "tests/support/classic_run.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
namespace design = window_design;
using testing::HasSubstr;
using testing::StartsWith;

// What a Windows code page makes of the game's single-byte text.
std::wstring FromCodePage(const std::string& bytes, UINT codePage) {
    if (bytes.empty()) return {};
    int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return wide;
}

RECT ClientRectOf(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A control's place; a drop-down box's is its closed box.
design::Rect PlaceOf(HWND child) {
    const RECT r = ClientRectOf(child);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

design::Size ClientSize(HWND w) {
    RECT client;
    GetClientRect(w, &client);
    return {client.right, client.bottom};
}

HFONT FontOf(HWND h) { return reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)); }

LOGFONTW LogFontOf(HWND h) {
    LOGFONTW font{};
    GetObjectW(FontOf(h), sizeof font, &font);
    return font;
}

// What `text` takes in `font`, and the font's line height.
SIZE Extent(HFONT font, const std::wstring& text) {
    HDC dc = GetDC(nullptr);
    const HGDIOBJ before = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    ReleaseDC(nullptr, dc);
    return {size.cx, metrics.tmHeight};
}

// The lines the text area shows whole.
int LinesShown(HWND memo) {
    RECT text{};
    SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    return (text.bottom - text.top) / Extent(FontOf(memo), L"M").cy;
}

struct Part {
    HWND control;
    const char* name;
};

std::array<Part, design::kControlCount> ToolbarOf(const TfMain& w) {
    return {{{w.Button1, "Button1"},
             {w.cbName, "cbName"},
             {w.cbNation, "cbNation"},
             {w.cbOverstr, "cbOverstr"},
             {w.cbKill, "cbKill"},
             {w.cbEz, "cbEz"},
             {w.cbFormat, design::kFormatChoiceName},
             {w.btnHistory, design::kHistoryButtonName},
             {w.btnMap, design::kMapButtonName},
             {w.btnCompare, design::kCompareButtonName},
             {w.btnDropEarlier, design::kDropEarlierName},
             {w.lblEarlier, design::kEarlierLabelName},
             {w.lblFollowing, design::kFollowMarkName}}};
}

// Every control where the layout puts it for the window's measured sizes and
// its client area, whole inside it, none over another or the text area, each
// as large as its caption needs in its own font; the text area shows `lines`
// lines of the report above the status line.
void ExpectLaidOut(const TfMain& w, int lines) {
    const design::Size client = ClientSize(w.handle());
    const design::Rect whole{0, 0, client.width, client.height};
    const design::Layout layout = design::LayOut(w.measures(), client);
    const auto parts = ToolbarOf(w);
    const design::Rect memo = PlaceOf(w.Memo1);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const design::Rect r = PlaceOf(parts[i].control);
        const char* name = parts[i].name;
        EXPECT_EQ(r, layout.controls[i]) << name;
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right() <= client.width && r.bottom() <= client.height) << name;
        EXPECT_LE(r.bottom(), memo.top) << name;
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(r.Intersects(PlaceOf(parts[j].control))) << name << " over " << parts[j].name;
        const SIZE caption = Extent(FontOf(parts[i].control), WindowText(parts[i].control));
        EXPECT_GE(r.height, caption.cy) << name;
        if (i >= design::kNameBox && i < design::kNameBox + design::kOptionBoxes.size()) {
            EXPECT_GE(r.width, GetSystemMetrics(SM_CXMENUCHECK) + caption.cx) << name;  // the mark and the caption
        } else {
            EXPECT_GT(r.width, caption.cx) << name;
        }
    }
    for (const FormatInfo& format : kFormats)
        EXPECT_GT(PlaceOf(w.cbFormat).width,
                  Extent(FontOf(w.cbFormat), WideFromUtf8(Tr(format.title))).cx + GetSystemMetrics(SM_CXVSCROLL))
            << format.title;
    EXPECT_EQ(memo, layout.memo);
    EXPECT_EQ(PlaceOf(w.lblStatus), layout.status);
    EXPECT_TRUE(memo.right() <= whole.right() && PlaceOf(w.lblStatus).bottom() == whole.bottom());
    EXPECT_GE(PlaceOf(w.lblStatus).top, memo.bottom());
    EXPECT_GE(PlaceOf(w.lblStatus).height, Extent(FontOf(w.lblStatus), L"M").cy);
    EXPECT_GE(LinesShown(w.Memo1), lines);
}

TEST_F(WindowTest, ShowsTheDesignedWindow) {
    const HWND w = window_->handle();
    EXPECT_EQ(WindowText(w), L"Rostermark v3.3");
    RECT outer;
    GetWindowRect(w, &outer);
    EXPECT_EQ(outer.left, design::kFrame.left);
    EXPECT_EQ(outer.top, design::kFrame.top);
    EXPECT_TRUE(HasStyle(w, WS_THICKFRAME));  // sizeable
    // Opened as wide as designed with the controls beyond the design and as
    // tall as 30 lines of the report, where the screen has room for it.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &monitor));
    const SIZE frame = window_->FrameSize({0, 0});
    const design::Size room{monitor.rcWork.right - outer.left - frame.cx, monitor.rcWork.bottom - outer.top - frame.cy};
    const design::Size client = ClientSize(w);
    EXPECT_EQ(client, design::OpenClient(window_->measures(), room));
    EXPECT_GE(client.width, std::min(design::Scaled(design::kOpenClientWidth, window_->measures().dpi), room.width));
    EXPECT_EQ(window_->measures().dpi, static_cast<int>(window_->dpi()));
    for (const Format format : {Format::Classic, Format::Aligned}) {
        SCOPED_TRACE(std::string(FormatTitle(format)));
        Choose(format);
        ExpectLaidOut(*window_, client.height < room.height ? design::kOpenReportLines : design::kLeastReportLines);
    }
    Choose(Format::Classic);
    // The designed places hold where the captions leave room.
    const RECT button = ClientRectOf(window_->Button1);
    EXPECT_EQ(button.left, design::Scaled(design::kButton1.left, window_->measures().dpi));
    EXPECT_EQ(button.top, design::Scaled(design::kButton1.top, window_->measures().dpi));
    EXPECT_GE(button.right - button.left, design::Scaled(design::kButton1.width, window_->measures().dpi));

    EXPECT_EQ(WindowText(window_->Button1), L"Load Saved Game");
    const std::array<HWND, 5> boxes = {window_->cbName, window_->cbNation, window_->cbOverstr,
                                       window_->cbKill, window_->cbEz};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const design::OptionBox& box = design::kOptionBoxes[i];
        EXPECT_EQ(WindowText(boxes[i]), WideFromUtf8(box.caption));
        EXPECT_EQ(SendMessageW(boxes[i], BM_GETCHECK, 0, 0), BST_UNCHECKED) << box.name;
        // In their designed order, left to right.
        if (i > 0) {
            EXPECT_GT(ClientRectOf(boxes[i]).left, ClientRectOf(boxes[i - 1]).left) << box.name;
        }
    }

    // The format choice: a drop-down list of the formats, "Classic" chosen.
    EXPECT_EQ(GetWindowLongW(window_->cbFormat, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    ASSERT_EQ(SendMessageW(window_->cbFormat, CB_GETCOUNT, 0, 0), LRESULT{kFormats.size()});
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        wchar_t item[32] = {};
        SendMessageW(window_->cbFormat, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
        EXPECT_EQ(std::wstring(item), WideFromUtf8(kFormats[i].title));
    }
    EXPECT_EQ(SendMessageW(window_->cbFormat, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(WindowText(window_->btnHistory), L"History");
    EXPECT_TRUE(HasStyle(window_->btnHistory, BS_PUSHLIKE));
    EXPECT_EQ(SendMessageW(window_->btnHistory, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(WindowText(window_->btnMap), L"Map");
    EXPECT_TRUE(HasStyle(window_->btnMap, BS_PUSHLIKE));
    EXPECT_EQ(SendMessageW(window_->btnMap, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(window_->keepingSaves());  // every save is kept unless turned off

    // The comparison: nothing to drop yet; the following mark hidden.
    EXPECT_EQ(WindowText(window_->btnCompare), L"Compare with\u2026");
    EXPECT_FALSE(IsWindowEnabled(window_->btnDropEarlier));
    EXPECT_EQ(WindowText(window_->lblEarlier), L"");
    EXPECT_EQ(WindowText(window_->lblFollowing), L"Following");
    EXPECT_FALSE(HasStyle(window_->lblFollowing, WS_VISIBLE));

    // Tab order: the button, the text area (or the picture in its place),
    // the five boxes, then the new controls; the labels take no focus.
    std::vector<HWND> order, stops;
    for (HWND c = GetWindow(w, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        order.push_back(c);
        if (HasStyle(c, WS_TABSTOP)) stops.push_back(c);
    }
    const std::vector<HWND> tabbed = {window_->Button1,   window_->Memo1,    window_->picView().handle(), window_->cbName,
                                      window_->cbNation,  window_->cbOverstr, window_->cbKill,
                                      window_->cbEz,      window_->cbFormat, window_->btnHistory,
                                      window_->btnMap,    window_->btnCompare, window_->btnDropEarlier};
    EXPECT_EQ(stops, tabbed);
    // A hidden label just before the text area and the format box names each
    // for a screen reader.
    std::vector<HWND> all = tabbed;
    all.insert(all.begin() + 1, window_->lblReportName);
    all.insert(std::find(all.begin(), all.end(), window_->cbFormat), window_->lblFormatName);
    for (const auto& [label, name] : {std::pair{window_->lblReportName, L"Report"}, std::pair{window_->lblFormatName, L"Format"}}) {
        EXPECT_EQ(WindowText(label), name);
        EXPECT_FALSE(HasStyle(label, WS_VISIBLE));
        EXPECT_FALSE(HasStyle(label, WS_TABSTOP));
        wchar_t kind[16] = {};
        GetClassNameW(label, kind, 16);
        EXPECT_EQ(_wcsicmp(kind, L"Static"), 0);
    }
    all.push_back(window_->lblEarlier);
    all.push_back(window_->lblFollowing);
    all.push_back(window_->lblStatus);
    EXPECT_EQ(order, all);

    const LONG wanted = ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL;
    EXPECT_TRUE(HasStyle(window_->Memo1, wanted));
    EXPECT_FALSE(HasStyle(window_->Memo1, ES_READONLY));

    // The designed font, 11 pixels at 96 dots per inch, for the classic report too.
    const LOGFONTW font = LogFontOf(window_->Memo1);
    EXPECT_EQ(font.lfHeight, -design::Scaled(11, window_->measures().dpi));
    EXPECT_THAT(std::wstring(font.lfFaceName), testing::AnyOf(L"MS Sans Serif", L"MS Shell Dlg"));
    EXPECT_EQ(FontOf(window_->Memo1), FontOf(window_->Button1));
}

TEST_F(WindowTest, TextAreaFollowsTheWindowSize) {
    const HWND w = window_->handle();
    const design::Size least = design::MinimumClient(window_->measures());
    for (const SIZE size : {SIZE{1000, 700}, SIZE{800, 600}, SIZE{640, 420}}) {
        SetWindowPos(w, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        const design::Size client = ClientSize(w);
        const SIZE frame = window_->FrameSize(client);
        EXPECT_EQ(frame.cx, std::max(size.cx, window_->FrameSize(least).cx));
        EXPECT_EQ(frame.cy, std::max(size.cy, window_->FrameSize(least).cy));
        ExpectLaidOut(*window_, design::kLeastReportLines);
        // The text area keeps its designed distance to the right edge; the
        // status line spans the window below it.
        const RECT memo = ClientRectOf(window_->Memo1);
        EXPECT_EQ(client.width - memo.right, design::Scaled(design::kMemo1RightGap, window_->measures().dpi));
        const RECT status = ClientRectOf(window_->lblStatus);
        EXPECT_EQ(status.bottom, client.height);
        EXPECT_EQ(client.width - status.right, status.left);
    }
}

// At its smallest every control still shows whole: the toolbar wraps, and the
// window gets no smaller, by the mouse or by a program.
TEST_F(WindowTest, AtItsSmallestEveryControlStillShows) {
    const HWND w = window_->handle();
    const design::Size least = design::MinimumClient(window_->measures());
    MINMAXINFO limits{};
    SendMessageW(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const SIZE frame = window_->FrameSize(least);
    EXPECT_EQ(limits.ptMinTrackSize.x, frame.cx);
    EXPECT_EQ(limits.ptMinTrackSize.y, frame.cy);

    SetWindowPos(w, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(ClientSize(w), least);
    EXPECT_GT(ClientRectOf(window_->btnCompare).top, ClientRectOf(window_->Button1).bottom);
    ExpectLaidOut(*window_, design::kLeastReportLines);
    ShowWindow(window_->lblFollowing, SW_SHOWNA);  // the mark too, once it shows
    ExpectLaidOut(*window_, design::kLeastReportLines);
}

// About 600 px wide, the Following mark stays on the comparison's row.
TEST_F(WindowTest, TheFollowingMarkStaysWithTheComparison) {
    const HWND w = window_->handle();
    ShowWindow(window_->lblFollowing, SW_SHOWNA);
    for (const int width : {560, 600, 640, 700}) {
        const SIZE frame = window_->FrameSize({width, 500});
        SetWindowPos(w, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
        if (ClientSize(w).width != width) continue;  // narrower than the window gets
        const RECT mark = ClientRectOf(window_->lblFollowing);
        const RECT compare = ClientRectOf(window_->btnCompare);
        const LONG middle = (mark.top + mark.bottom) / 2;
        EXPECT_TRUE(compare.top <= middle && middle < compare.bottom) << width;
    }
}

// The menu bar holds every command with its keys; the commands on a saved
// game are greyed until one is shown, with the buttons' tips saying so, and
// Copy Alt Text until a picture is; the View menu's pages and formats act as
// the buttons and the box do.
TEST_F(WindowTest, TheMenuBarHoldsEveryCommand) {
    const HWND w = window_->handle();
    const HMENU bar = window_->menuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenu(w), bar);
    const auto captions = [](HMENU menu) {
        std::vector<std::wstring> texts;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t caption[80] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), caption, 80, MF_BYPOSITION);
            texts.emplace_back(caption);
        }
        return texts;
    };
    EXPECT_EQ(captions(bar), (std::vector<std::wstring>{L"&File", L"&Edit", L"&View", L"&Help"}));
    EXPECT_EQ(captions(GetSubMenu(bar, 0)),
              (std::vector<std::wstring>{L"Load Saved Game\tCtrl+O", L"Read Again\tF5", L"Compare with\u2026", L"",
                                         L"Save As\u2026\tCtrl+S", L"Open in Browser\tCtrl+B", L"Keep the Saves of a Folder\u2026",
                                         L"Keep every save", L"",
                                         L"Quit\tCtrl+Q"}));
    EXPECT_EQ(captions(GetSubMenu(bar, 1)),
              (std::vector<std::wstring>{L"Copy Report\tCtrl+Shift+C", L"Copy Alt Text"}));
    EXPECT_EQ(captions(GetSubMenu(bar, 2)),
              (std::vector<std::wstring>{L"Report", L"History", L"Map", L"", L"Format", L"Language"}));
    EXPECT_EQ(captions(GetSubMenu(GetSubMenu(bar, 2), 4)).size(), kFormats.size());
    EXPECT_EQ(captions(GetSubMenu(bar, 3)), (std::vector<std::wstring>{L"Manual\tF1", L"About Rostermark"}));

    const int onASave[] = {kCompareCommand, kCopyReportCommand, kSaveAsCommand, kOpenInBrowserCommand,
                           kShowHistoryCommand, kShowMapCommand};
    const auto greyed = [bar](int id) { return (GetMenuState(bar, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) != 0; };
    for (const int id : onASave) EXPECT_TRUE(greyed(id)) << id;
    EXPECT_TRUE(greyed(kCopyAltTextCommand));
    for (const HWND button : {window_->btnHistory, window_->btnMap, window_->btnCompare}) {
        EXPECT_FALSE(IsWindowEnabled(button));
        EXPECT_NE(TipOf(*window_, button, true).find(L"Open a saved game first"), std::wstring::npos);
    }
    EXPECT_NE(Memo().find(L"SAVE folder beside the game"), std::wstring::npos);  // the first page

    ClickFor(Write(SmallGame()));
    for (const int id : onASave) EXPECT_FALSE(greyed(id)) << id;
    EXPECT_TRUE(greyed(kCopyAltTextCommand));  // a text has no picture to describe
    for (const HWND button : {window_->btnHistory, window_->btnMap, window_->btnCompare})
        EXPECT_TRUE(IsWindowEnabled(button));

    SendMessageW(w, WM_COMMAND, kShowHistoryCommand, 0);
    EXPECT_EQ(window_->session().page(), Page::History);
    EXPECT_EQ(SendMessageW(window_->btnHistory, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(GetMenuState(bar, kShowHistoryCommand, MF_BYCOMMAND) & MF_CHECKED);
    SendMessageW(w, WM_COMMAND, kShowMapCommand, 0);
    EXPECT_EQ(window_->session().page(), Page::Map);
    EXPECT_EQ(SendMessageW(window_->btnHistory, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessageW(w, WM_COMMAND, kShowReportCommand, 0);
    EXPECT_EQ(window_->session().page(), Page::Report);
    EXPECT_EQ(SendMessageW(window_->btnMap, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    const auto png = std::find_if(kFormats.begin(), kFormats.end(),
                                  [](const FormatInfo& f) { return f.format == Format::Png; }) - kFormats.begin();
    SendMessageW(w, WM_COMMAND, kFirstFormatCommand + static_cast<int>(png), 0);
    EXPECT_FALSE(greyed(kCopyAltTextCommand));
    const auto markdown = std::find_if(kFormats.begin(), kFormats.end(),
                                       [](const FormatInfo& f) { return f.format == Format::Markdown; }) - kFormats.begin();
    SendMessageW(w, WM_COMMAND, kFirstFormatCommand + static_cast<int>(markdown), 0);
    EXPECT_EQ(window_->session().view().format, Format::Markdown);
    EXPECT_TRUE(greyed(kCopyAltTextCommand));
    EXPECT_EQ(SendMessageW(window_->cbFormat, CB_GETCURSEL, 0, 0), markdown);
    EXPECT_TRUE(GetMenuState(bar, kFirstFormatCommand + static_cast<UINT>(markdown), MF_BYCOMMAND) & MF_CHECKED);

    SendMessageW(w, WM_COMMAND, kAboutCommand, 0);
    ASSERT_FALSE(dialogs_.boxes.empty());
    EXPECT_EQ(dialogs_.boxes.back().title, L"About Rostermark");
    EXPECT_EQ(dialogs_.boxes.back().text.rfind(L"Rostermark 3.3\n", 0), 0u);
    SendMessageW(w, WM_COMMAND, kManualCommand, 0);  // a test program is not installed
    EXPECT_NE(Status().find(L"The manual is not where the package puts it"), std::wstring::npos);
}

// In every language (and the pseudo-language, 40 % longer than English) the
// captions come from the catalogue, and the window lays them out whole at its
// smallest as in English.
class WindowLanguageTest : public WindowTest, public testing::WithParamInterface<const char*> {};

TEST_P(WindowLanguageTest, EveryControlShowsWhole) {
    auto catalog = LoadCatalog(CatalogFolder(), {GetParam()});
    ASSERT_NE(catalog, nullptr) << "no catalogue beside the tests";
    UseCatalog(std::move(catalog));
    struct English {
        ~English() { UseCatalog(nullptr); }
    } english;
    window_ = NewWindow();
    EXPECT_EQ(WindowText(window_->handle()), L"Rostermark v3.3");  // the caption stays English
    EXPECT_EQ(WindowText(window_->Button1), WideFromUtf8(Tr("Load Saved Game")));
    EXPECT_NE(WindowText(window_->Button1), L"Load Saved Game");
    EXPECT_EQ(WindowText(window_->btnHistory), WideFromUtf8(Tr(design::kHistoryCaption)));
    const HWND w = window_->handle();
    SetWindowPos(w, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(ClientSize(w), design::MinimumClient(window_->measures()));
    ExpectLaidOut(*window_, design::kLeastReportLines);
    ShowWindow(window_->lblFollowing, SW_SHOWNA);
    ExpectLaidOut(*window_, design::kLeastReportLines);

    // The status line and the open dialog's filter speak it too.
    SendMessageW(w, WM_COMMAND, kRunAgainCommand, 0);
    EXPECT_EQ(WindowText(window_->lblStatus), WideFromUtf8(Tr(kNothingToReadStatus)));
    EXPECT_NE(WindowText(window_->lblStatus), WideFromUtf8(kNothingToReadStatus));
    std::wstring filter;
    for (const auto& [name, pattern] : {std::pair{"Saved games (*.sav)", L"*.sav"},
                                        std::pair{"CSV files (*.csv)", L"*.csv"},
                                        std::pair{"All files (*.*)", L"*.*"}})
        filter += WideFromUtf8(Tr(name)) + L'\0' + pattern + L'\0';
    EXPECT_EQ(FileFilter(), filter);
    EXPECT_NE(FileFilter().substr(0, 19), L"Saved games (*.sav)");
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLanguageTest,
                         testing::Values("de", "fr", "ru", "pl", "zh_CN", "pseudo"));

// Moved to a monitor of more dots per inch, the window takes fonts and sizes
// for it and lays itself out anew.
TEST_F(WindowTest, FollowsTheMonitorsDpi) {
    const HWND w = window_->handle();
    RECT outer;
    GetWindowRect(w, &outer);
    RECT suggested{outer.left, outer.top, outer.left + 820, outer.top + 600};  // within the screen
    SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window_->dpi(), 144u);
    EXPECT_EQ(window_->measures().dpi, 144);
    EXPECT_EQ(LogFontOf(window_->Button1).lfHeight, -design::Scaled(11, 144));
    EXPECT_EQ(LogFontOf(window_->Memo1).lfHeight, -design::Scaled(11, 144));
    GetWindowRect(w, &outer);
    EXPECT_EQ(outer.right - outer.left, suggested.right - suggested.left);
    EXPECT_GE(ClientRectOf(window_->Button1).right - ClientRectOf(window_->Button1).left,
              design::Scaled(design::kButton1.width, 144));
    ExpectLaidOut(*window_, design::kLeastReportLines);
    Choose(Format::Aligned);
    EXPECT_EQ(LogFontOf(window_->Memo1).lfHeight, -design::Scaled(13, 144));
    // The least size is the new DPI's. (Its frame too; here, without a
    // monitor of that DPI, the frame stays as it was and the client area is
    // a little larger than the least.)
    MINMAXINFO limits{};
    SendMessageW(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const design::Size least = design::MinimumClient(window_->measures());
    EXPECT_EQ(limits.ptMinTrackSize.x, window_->FrameSize(least).cx);
    EXPECT_EQ(limits.ptMinTrackSize.y, window_->FrameSize(least).cy);
    SetWindowPos(w, nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_GE(ClientSize(w).width, least.width);
    EXPECT_GE(ClientSize(w).height, least.height);
    EXPECT_GT(ClientRectOf(window_->btnCompare).top, ClientRectOf(window_->Button1).bottom);
    ExpectLaidOut(*window_, design::kLeastReportLines);
}

// Classic is read in the window's font; every other format in a fixed pitch.
TEST_F(WindowTest, FixedPitchForEveryFormatButClassic) {
    for (const FormatInfo& info : kFormats) {
        Choose(info.format);
        const HFONT font = FontOf(window_->Memo1);
        const LONG narrow = Extent(font, L"iiiiiiii").cx, wide = Extent(font, L"MMMMMMMM").cx;
        if (info.format == Format::Classic) {
            EXPECT_EQ(font, FontOf(window_->Button1));
            EXPECT_LT(narrow, wide);
        } else {
            EXPECT_NE(font, FontOf(window_->Button1)) << info.title;
            EXPECT_EQ(narrow, wide) << info.title;
        }
    }
}

TEST_F(WindowTest, OpenDialogOffersSavedGamesFirstThenTheLastName) {
    const fs::path save = Write(SmallGame());
    dialogs_.answer = std::nullopt;
    Click();
    ASSERT_EQ(dialogs_.offered.size(), 1u);
    EXPECT_EQ(dialogs_.offered[0], L"");
    const std::vector<std::wstring> filter = {L"Saved games (*.sav)", L"*.sav", L"CSV files (*.csv)", L"*.csv",
                                              L"All files (*.*)", L"*.*"};
    EXPECT_EQ(dialogs_.picks[0].filter, filter);
    const OPENFILENAMEW& s = dialogs_.lastState;
    EXPECT_EQ(s.nFilterIndex, 1u);
    // The typed name need not exist: no OFN_FILEMUSTEXIST.
    EXPECT_EQ(s.Flags, DWORD{OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER});
    EXPECT_EQ(std::wstring(s.lpstrTitle), L"Open a saved game");
    EXPECT_EQ(s.lpstrDefExt, nullptr);
    EXPECT_EQ(s.lpstrInitialDir, nullptr);
    EXPECT_EQ(s.hwndOwner, window_->handle());

    ClickFor(save);
    dialogs_.answer = std::nullopt;
    Click();
    ASSERT_EQ(dialogs_.offered.size(), 3u);
    EXPECT_EQ(dialogs_.offered[2], save.wstring());
}

TEST_F(WindowTest, RunShowsTheReportAndCopiesItToTheClipboard) {
    const fs::path save = Write(SmallGame());
    Tick(window_->cbName);
    Tick(window_->cbNation);
    Options options;
    options.Name = options.Nation = true;
    SendMessageW(window_->Memo1, EM_SETSEL, 3, 5);  // a selection before the run

    ClickFor(save);

    const std::wstring memo = Memo();
    EXPECT_EQ(memo, Expected(save, options));
    EXPECT_THAT(memo, HasSubstr(L"M\u00FCller ; \u0160koda 35t ; 1 bars ; 120 exp. ;"));
    EXPECT_THAT(memo, HasSubstr(L"Czechoslovakia"));
    EXPECT_TRUE(dialogs_.boxes.empty());

    // Exactly the text area's text, CR LF after every line, the last included.
    EXPECT_EQ(ClipboardText(), memo);
    ASSERT_GE(memo.size(), 2u);
    EXPECT_EQ(memo.substr(memo.size() - 2), L"\r\n");
    for (std::size_t i = 0; i < memo.size(); ++i) {
        if (memo[i] == L'\n') {
            EXPECT_EQ(memo[i - 1], L'\r') << "line end at " << i;
        }
    }

    // The selection collapses to a caret at the start.
    DWORD start = 99, end = 99;
    SendMessageW(window_->Memo1, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_EQ(SendMessageW(window_->Memo1, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(WindowTest, NameWithForwardSlashesFindsTheGameFolder) {
    const fs::path save = Write(SmallGame());
    dialogs_.answer = save.generic_wstring();  // C:/users/.../SAVE/GAME1.SAV
    Click();
    ASSERT_TRUE(dialogs_.boxes.empty()) << testing::PrintToString(dialogs_.boxes[0].text);
    EXPECT_EQ(Memo(), Expected(save, Options{}));
}

TEST_F(WindowTest, ShowsTextInTheSystemCodePageByDefault) {
    const std::unique_ptr<TfMain> window = NewWindow(SystemEncoding());
    const fs::path save = Write(SmallGame());
    window->RunReport(save.wstring());
    const ReportView classic;
    const RunOutcome outcome = RunPage(test::RequestFor(save, classic));
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
    EXPECT_EQ(WindowText(window->Memo1),
              FromCodePage(JoinLines(ShownOutput(outcome, classic, nullptr).lines, "\r\n"), CP_ACP));
}

TEST_F(WindowTest, CancelKeepsTheReportAndTheClipboard) {
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    const std::wstring report = Memo();
    ASSERT_FALSE(report.empty());
    SetClipboardText(L"pasted elsewhere");
    SetWindowTextW(window_->Memo1, (report + L"my own note").c_str());  // the user edits

    dialogs_.answer = std::nullopt;
    Click();
    EXPECT_EQ(Memo(), report + L"my own note");
    EXPECT_EQ(ClipboardText(), L"pasted elsewhere");
    EXPECT_TRUE(dialogs_.boxes.empty());

    // A later run replaces the whole text, the user's edits included.
    ClickFor(save);
    EXPECT_EQ(Memo(), report);
}

TEST_F(WindowTest, NoCoreUnitsShowsTheInformationBoxAndLeavesTheClipboard) {
    writer::GameSpec game = SmallGame();
    for (auto& unit : game.save.units) unit.status = 0x04;  // left out of the list
    const fs::path save = Write(game);
    SetClipboardText(L"pasted elsewhere");

    ClickFor(save);

    EXPECT_EQ(Memo(), L"No core units");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].text, L"No core units");
    EXPECT_EQ(dialogs_.boxes[0].title, L"Information");
    EXPECT_EQ(dialogs_.boxes[0].type, UINT{MB_OK | MB_ICONINFORMATION});
    EXPECT_EQ(ClipboardText(), L"pasted elsewhere");

    // In JSON the text area says it in JSON; the box says it in words.
    Choose(Format::Json);
    EXPECT_THAT(Memo(), testing::HasSubstr(L"\"noCoreUnits\": true"));
    ASSERT_EQ(dialogs_.boxes.size(), 2u);
    EXPECT_EQ(dialogs_.boxes[1].text, L"No core units");
    EXPECT_EQ(ClipboardText(), L"pasted elsewhere");
}

struct BrokenGame {
    const char* name;
    void (*breakIt)(const fs::path& gameDir, fs::path& save);
    const wchar_t* detail;
};

void PrintTo(const BrokenGame& game, std::ostream* os) { *os << game.name; }

class WindowErrorTest : public WindowTest, public testing::WithParamInterface<BrokenGame> {};

TEST_P(WindowErrorTest, EmptiesTheTextAreaAndShowsTheError) {
    fs::path save = Write(SmallGame());
    ClickFor(save);
    ASSERT_FALSE(Memo().empty());
    SetClipboardText(L"pasted elsewhere");

    GetParam().breakIt(dir_.path(), save);
    ClickFor(save);

    EXPECT_EQ(Memo(), L"");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, L"Error");
    EXPECT_EQ(dialogs_.boxes[0].type, UINT{MB_OK | MB_ICONERROR});
    EXPECT_THAT(dialogs_.boxes[0].text, StartsWith(L"Error! Check your e-file!\n"));
    EXPECT_THAT(dialogs_.boxes[0].text, HasSubstr(GetParam().detail));
    EXPECT_EQ(ClipboardText(), L"pasted elsewhere");
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowErrorTest,
    testing::Values(
        BrokenGame{"MissingEquipment",
                   [](const fs::path& dir, fs::path&) { fs::remove(dir / "equip97.eqp"); },
                   L"equip97.eqp"},
        BrokenGame{"MissingCampaign",
                   [](const fs::path& dir, fs::path&) { fs::remove(dir / "SCENARIO" / "CAMPAIGN.CAM"); },
                   L"CAMPAIGN.CAM"},
        BrokenGame{"TypedNameThatDoesNotExist",
                   [](const fs::path&, fs::path& save) { save.replace_filename("GAME9.SAV"); },
                   L"GAME9.SAV"},
        BrokenGame{"FolderWhereTheSaveShouldBe",
                   [](const fs::path&, fs::path& save) {
                       save.replace_filename("GAME9.SAV");
                       fs::create_directory(save);
                   },
                   L"\n\nCannot open: is a folder, not a regular file\nFile: "}),
    [](const testing::TestParamInfo<BrokenGame>& info) { return std::string(info.param.name); });

// Names in game files that Windows would open as devices: the run fails
// before opening anything by that name (a serial port or the console could
// block it, the null device would read as an empty game file).
struct DeviceName {
    const char* name;
    const char* campaignFile;  // named in the saved game
    const char* scenarioFile;  // of the scenario that a BV leads to
};

void PrintTo(const DeviceName& d, std::ostream* os) { *os << d.name; }

class WindowDeviceNameTest : public WindowTest, public testing::WithParamInterface<DeviceName> {};

TEST_P(WindowDeviceNameTest, IsRefusedLikeANameWithAFolder) {
    writer::GameSpec game = SmallGame();
    game.save.campaignFile = GetParam().campaignFile;
    game.scenarios[0].bvNext.defaultScenario = 1;
    writer::ScenarioSpec next;
    next.file = GetParam().scenarioFile;
    game.scenarios.push_back(next);
    ClickFor(Write(game));

    EXPECT_EQ(Memo(), L"");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    const std::string named = std::string(GetParam().campaignFile) == "CAMPAIGN.CAM"
                                  ? GetParam().scenarioFile
                                  : GetParam().campaignFile;
    EXPECT_THAT(dialogs_.boxes[0].text,
                HasSubstr(L"\n\nFile name \"" + WideFromUtf8(named) + L"\" is a Windows device name\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowDeviceNameTest,
    testing::Values(DeviceName{"CampaignSerialPort", "COM1.CAM", "NEXT.SCN"},
                    DeviceName{"CampaignNull", "nul", "NEXT.SCN"},
                    DeviceName{"CampaignConsole", "CONIN$", "NEXT.SCN"},
                    DeviceName{"CampaignTrailingDot", "Aux.cam.", "NEXT.SCN"},
                    DeviceName{"ScenarioPrinter", "CAMPAIGN.CAM", "LPT1.SCN"},
                    DeviceName{"ScenarioConsole", "CAMPAIGN.CAM", "con .scn"}),
    [](const testing::TestParamInfo<DeviceName>& info) { return std::string(info.param.name); });

// The detail shows a name from a game file with its control characters
// escaped: the headline, a blank line, what failed and the file, each on a
// line of its own.
TEST_F(WindowTest, ErrorDetailCannotBreakItsLine) {
    writer::GameSpec game = SmallGame();
    game.save.campaignFile = "E\x1b[2J\r\nX.CAM";  // not there
    ClickFor(Write(game));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    const std::wstring& text = dialogs_.boxes[0].text;
    EXPECT_THAT(text, HasSubstr(L"E\\x1b[2J\\x0d\\x0aX.CAM"));
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 3) << testing::PrintToString(text);
    EXPECT_THAT(text, StartsWith(L"Error! Check your e-file!\n\nCannot open: "));
    EXPECT_THAT(text.substr(text.rfind(L'\n')), StartsWith(L"\nFile: "));
    EXPECT_EQ(text.find_first_of(L"\x1b\r"), std::wstring::npos);
}

// A shell drop: one DROPFILES block followed by the wide file names.
HGLOBAL DropOf(const std::wstring& file) {
    const std::size_t bytes = sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t);
    HGLOBAL mem = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(mem));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), file.c_str(),
                file.size() * sizeof(wchar_t));
    GlobalUnlock(mem);
    return mem;
}

TEST_F(WindowTest, DroppedFileRunsTheReportAsIfChosen) {
    const fs::path save = Write(SmallGame());
    EXPECT_TRUE(GetWindowLongW(window_->handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    SendMessageW(window_->handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(save.wstring())), 0);

    EXPECT_EQ(Memo(), Expected(save, Options{}));
    EXPECT_EQ(ClipboardText(), Memo());
    dialogs_.answer = std::nullopt;
    Click();
    ASSERT_EQ(dialogs_.offered.size(), 1u);
    EXPECT_EQ(dialogs_.offered[0], save.wstring());
}

TEST_F(WindowTest, SampleGameWithEveryOption) {
    const fs::path sample = fs::absolute(ROSTERMARK_SAMPLE_SAVE);
    if (!fs::exists(sample)) GTEST_SKIP() << "no sample game at " << sample.string();
    for (HWND box : {window_->cbName, window_->cbNation, window_->cbOverstr, window_->cbKill,
                     window_->cbEz})
        Tick(box);
    const Options all{true, true, true, true, true};

    ClickFor(sample);

    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_EQ(Memo(), Expected(sample, all));
    EXPECT_THAT(Memo(), HasSubstr(L"[u]"));
    EXPECT_EQ(ClipboardText(), Memo());
}

}  // namespace
}  // namespace rostermark::test

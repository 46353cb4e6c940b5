// The two Windows programs started as processes: the command with a saved game
// whose path holds letters outside the ANSI code page, and the window given a
// code page that would garble its texts. Each child has a bound on its time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/utf8.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

constexpr DWORD kBoundMs = 60000;

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// Starts `program` with `arguments`, standard output going to `output` (when
// given). The caller closes the process handle.
HANDLE Start(const std::wstring& program, const std::wstring& arguments, const fs::path& output = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = INVALID_HANDLE_VALUE;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!output.empty()) {
        out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out;
        startup.hStdError = out;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    std::wstring commandLine = Quoted(program) + L" " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (!started) return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// The exit code, or nothing when the process was still running at the bound
// (it is ended then).
std::optional<DWORD> Finish(HANDLE process) {
    std::optional<DWORD> code;
    if (WaitForSingleObject(process, kBoundMs) == WAIT_OBJECT_0) {
        DWORD c = 0;
        GetExitCodeProcess(process, &c);
        code = c;
    } else {
        TerminateProcess(process, 99);
    }
    CloseHandle(process);
    return code;
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

writer::GameSpec OneUnitGame() {
    writer::GameSpec g;
    g.equipNames = {"Nothing", "PzIIIE"};
    g.nationNames = {"Germany"};
    g.equipment = {{.id = 1, .unitClass = 2, .cost = 10, .nationMask = 0x40000000}};
    writer::ScenarioSpec start;
    start.file = "START.SCN";
    g.scenarios = {start};
    g.save.campaignFile = g.campaignFileName;
    g.save.scenarioNames = {{0, "Opening Moves"}};
    g.save.units = {{.equipId = 1, .experience = 120}};
    return g;
}

// The window lays itself out for each monitor's DPI, and says so in its
// manifest: the system then does not stretch its pixels.
TEST(Window, ManifestAsksForEachMonitorsDpi) {
    HMODULE gui = LoadLibraryExW(ROSTERMARK_GUI_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(gui, nullptr);
    const HRSRC found = FindResourceW(gui, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // the process's manifest
    ASSERT_NE(found, nullptr);
    const auto* data = static_cast<const char*>(LockResource(LoadResource(gui, found)));
    ASSERT_NE(data, nullptr);
    const std::string manifest(data, SizeofResource(gui, found));
    FreeLibrary(gui);
    EXPECT_THAT(manifest, HasSubstr(">PerMonitorV2, PerMonitor</dpiAwareness>"));
    EXPECT_THAT(manifest, HasSubstr(">true/pm</dpiAware>"));  // before Windows 10
    EXPECT_THAT(manifest, HasSubstr("level=\"asInvoker\""));
}

// The narrow command line would give '?' for every such letter.
TEST(Command, TakesASavedGameWhosePathIsOutsideTheAnsiCodePage) {
    test::TempDir dir;
    const fs::path root = dir / L"\u041a\u0430\u043c\u043f\u0430\u043d\u0438\u044f \u6226\u5f79";
    const fs::path save = writer::WriteGameFolder(root, OneUnitGame());
    const fs::path report = dir / "report.txt";
    const std::optional<DWORD> status =
        Finish(Start(ROSTERMARK_EXE, L"--name " + Quoted(save.wstring()), report));
    ASSERT_TRUE(status.has_value()) << "still running at the bound";
    const std::string text = ReadText(report);
    EXPECT_EQ(*status, 0u) << text;
    EXPECT_THAT(text, StartsWith("Current scenario: Opening Moves; VH"));
}

// The message box of a process, once it shows.
HWND BoxOf(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    for (int tries = 0; tries < 300 && search.found == nullptr; ++tries) {
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                wchar_t cls[16] = {};
                GetClassNameW(w, cls, 16);
                if (owner == s->processId && std::wstring(cls) == L"#32770" && IsWindowVisible(w)) {
                    s->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) Sleep(100);
    }
    return search.found;
}

std::wstring TextOfChildren(HWND box) {
    std::wstring all;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM p) -> BOOL {
            wchar_t text[512] = {};
            GetWindowTextW(child, text, 512);
            *reinterpret_cast<std::wstring*>(p) += std::wstring(text) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

// One that does not keep ASCII (EBCDIC), and one whose escape sequences
// change how the rest decodes (ISO-2022 Japanese).
struct RefusedCodePage {
    const wchar_t* name;
    const wchar_t* problem;
};

void PrintTo(const RefusedCodePage& c, std::ostream* os) { *os << Utf8FromWide(c.name); }

class RefusedCodePageTest : public testing::TestWithParam<RefusedCodePage> {};

TEST_P(RefusedCodePageTest, RefusesTheWindowAtStart) {
    HANDLE process = Start(ROSTERMARK_GUI_EXE, std::wstring(L"--encoding ") + GetParam().name);
    ASSERT_NE(process, nullptr);
    const HWND box = BoxOf(GetProcessId(process));
    std::wstring text;
    if (box != nullptr) {
        text = TextOfChildren(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    const std::optional<DWORD> status = Finish(process);
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_THAT(text, HasSubstr(GetParam().problem));
    EXPECT_THAT(text, HasSubstr(L"Usage: rostermark-gui"));
    ASSERT_TRUE(status.has_value()) << "still running at the bound";
    EXPECT_EQ(*status, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Window, RefusedCodePageTest,
    testing::Values(RefusedCodePage{L"cp037", L"code page: cp037"},
                    RefusedCodePage{L"cp50220", L"unsuitable code page: cp50220"}));

}  // namespace
}  // namespace rostermark

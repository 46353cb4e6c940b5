// rostermark-gui.exe: the window. Options: --encoding NAME (code page of the
// game's texts; the system's ANSI code page by default, as the game shows
// them), --open FILE or a bare FILE (runs the report at start, as dropping the
// file on the program does).

#include <windows.h>
#include <shellapi.h>

#include <exception>
#include <optional>
#include <string>

#include "app/gui_win32/dialogs.hpp"
#include "app/gui_win32/main_window.hpp"
#include "app/gui_win32/registry_settings.hpp"
#include "app/language.hpp"
#include "platform/translation.hpp"

namespace {

constexpr const wchar_t* kUsage =
    L"Usage: rostermark-gui [--encoding NAME] [--language CODE] [--open SAVEFILE | SAVEFILE]";

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

struct Arguments {
    std::string encoding;
    std::string language;  // empty: the user's interface language
    std::optional<std::wstring> open;
};

std::optional<Arguments> ParseArguments() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) return std::nullopt;
    Arguments args;
    args.encoding = rostermark::SystemEncoding();
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--encoding" && i + 1 < argc) {
            args.encoding = Narrow(argv[++i]);
        } else if (arg == L"--language" && i + 1 < argc) {
            args.language = Narrow(argv[++i]);
        } else if (arg == L"--open" && i + 1 < argc && !args.open) {
            args.open = argv[++i];
        } else if (!arg.empty() && arg[0] != L'-' && !args.open) {
            args.open = arg;
        } else {
            ok = false;
        }
    }
    LocalFree(argv);
    if (!ok) return std::nullopt;
    return args;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    const std::optional<Arguments> args = ParseArguments();
    if (!args) {
        MessageBoxW(nullptr, kUsage, L"Rostermark", MB_OK | MB_ICONERROR);
        return 2;
    }
    // The language first, as every caption is in it: --language, else the
    // one chosen in the window, else the user's interface language.
    if (!args->language.empty()) {
        if (const std::string unspoken = rostermark::SpeakLanguage(args->language); !unspoken.empty()) {
            const std::wstring text = rostermark::WideFromUtf8(unspoken) + L"\n\n" + kUsage;
            MessageBoxW(nullptr, text.c_str(), L"Rostermark", MB_OK | MB_ICONERROR);
            return 2;
        }
    } else {
        const std::string chosen = rostermark::LanguageSetting(
            rostermark::ReadEntry(rostermark::kSettingsKey, rostermark::kLanguageEntry));
        if (chosen.empty() || !rostermark::SpeakLanguage(chosen).empty()) rostermark::SpeakLanguage({});
    }
    if (const std::string problem = rostermark::EncodingProblem(args->encoding); !problem.empty()) {
        const std::wstring text = rostermark::WideFromUtf8(problem) + L"\n\n" + kUsage;
        MessageBoxW(nullptr, text.c_str(), L"Rostermark", MB_OK | MB_ICONERROR);
        return 2;
    }
    rostermark::SystemDialogs dialogs;
    try {
        rostermark::TfMain fMain(instance, dialogs, args->encoding);
        ShowWindow(fMain.handle(), show);
        UpdateWindow(fMain.handle());
        SetFocus(fMain.Button1);  // the first component in tab order
        if (args->open) fMain.RunReport(*args->open);

        // The window's thread waits for messages and for the followed folder.
        while (fMain.ProcessMessages(INFINITE)) {
        }
        return fMain.exitCode();
    } catch (const std::exception& e) {
        MessageBoxW(nullptr, rostermark::WideFromUtf8(e.what()).c_str(), L"Rostermark",
                    MB_OK | MB_ICONERROR);
        return 1;
    }
}

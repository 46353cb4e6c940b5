#include "app/cli/cli.hpp"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>

#include "app/cli/console_output.hpp"
#include "app/display_text.hpp"
#include "app/report_run.hpp"
#include "app/version.hpp"
#include "platform/codepage.hpp"
#include "platform/game_file.hpp"

namespace rostermark {

namespace {

struct CommandLine {
    Options options;
    std::string encoding = kDefaultEncoding;
    std::string eol;
    std::string saveFile;
};

#ifdef _WIN32
constexpr const char* kNativeEol = "crlf";
#else
constexpr const char* kNativeEol = "lf";
#endif

void Describe(CLI::App& app, CommandLine& cl) {
    app.description(
        "Writes the roster report of a campaign saved game: the core units by class, the "
        "army value and prestige, what each outcome of the current scenario leads to, and "
        "kill and loss totals. The game's files are read from the parent of the saved "
        "game's folder.");
    app.add_flag("--name", cl.options.Name, "show each unit's name");
    app.add_flag("--nation", cl.options.Nation, "show each unit's nation");
    app.add_flag("--overstr", cl.options.Overstr, "show strength above 10");
    app.add_flag("--killed", cl.options.Killed, "show each unit's kills");
    app.add_flag("--ezboard", cl.options.Ezboard, "underline class headers with [u]...[/u]");
    app.add_option("--encoding", cl.encoding,
                   "code page of the game's texts, or raw for the bytes unchanged")
        ->default_str(kDefaultEncoding)
        ->type_name("NAME|raw")
        ->check([](const std::string& name) -> std::string {
            return name == "raw" ? std::string() : EncodingProblem(name);
        });
    cl.eol = kNativeEol;
    app.add_option("--eol", cl.eol, "line ends of the output")
        ->default_str(kNativeEol)
        ->check(CLI::IsMember({"lf", "crlf"}));
    app.add_option("SAVEFILE", cl.saveFile, "the saved game")
        ->required()
        ->check([](const std::string& name) -> std::string {
            return name.empty() ? "the name of the saved game is empty" : "";
        });
    app.set_version_flag("--version", std::string("rostermark ") + kVersion);
    // The same options everywhere; on Windows "/name" would otherwise be taken
    // for an option, and a file name like /games/SAVE/GAME1.SAV for one too.
    app.allow_windows_style_options(false);
}

}  // namespace


int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"", "rostermark"};
    CommandLine cl;
    Describe(app, cl);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return WriteAll(out, err, app.help(), true, "help") ? kExitReport : kExitError;
    } catch (const CLI::CallForVersion&) {
        return WriteAll(out, err, app.version() + "\n", true, "version") ? kExitReport : kExitError;
    } catch (const CLI::ParseError& e) {
        err << "rostermark: " << e.what() << "\n"
            << "Run with --help for more information.\n";
        return kExitUsage;
    }

    const bool raw = cl.encoding == "raw";
    std::optional<TextDecoder> decode;
    if (!raw) decode.emplace(cl.encoding);
    const RunOutcome outcome = ReportRun(PathFromText(cl.saveFile), cl.options);
    if (outcome.kind == RunOutcome::Kind::Error) {
        const std::string detail = DisplayDetail(outcome.detail, decode ? &*decode : nullptr);
        WriteOutput(err, std::string(kErrorMessage) + "\n" + detail + "\n", true);
        return kExitError;
    }

    const std::string eol = cl.eol == "crlf" ? "\r\n" : "\n";
    // On a terminal, control characters in game texts show as '?'.
    const bool terminal = IsTerminal(out);
    std::string text;
    for (const auto& line : outcome.lines) {
        const std::string shown = decode ? (*decode)(line) : line;
        text.append(terminal ? TerminalLine(shown, !raw) : shown).append(eol);
    }
    return WriteAll(out, err, text, !raw, "report") ? kExitReport : kExitError;
}

}  // namespace rostermark

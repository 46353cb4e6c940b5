#include "app/cli/cli.hpp"

#include <CLI/CLI.hpp>

#include <bitset>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/report_run.hpp"
#include "app/report_text.hpp"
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
    std::string format = "classic";
    std::string encoding = kDefaultEncoding;
    std::string eol;
    std::string saveFile;
    std::string since;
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
    std::vector<std::string> formats;
    for (Format f : kFormats) formats.emplace_back(FormatName(f));
    app.add_option("--format", cl.format,
                   "how the report is written: classic (the default), aligned (columns padded "
                   "for a monospace font), bbcode, markdown, html, csv or json")
        ->default_str("classic")
        ->type_name("NAME")
        ->check(CLI::IsMember(formats));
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
    app.add_option("--since", cl.since,
                   "after the report, what changed since an earlier save of the same campaign")
        ->type_name("EARLIER.SAV")
        ->check([](const std::string& name) -> std::string {
            return name.empty() ? "EARLIER.SAV must name a saved game" : "";
        });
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

    ReportView view;
    view.format = *FormatNamed(cl.format);
    view.options = cl.options;
    const bool raw = cl.encoding == "raw";
    if (raw && !WritesGameBytes(view.format)) {
        err << "rostermark: --encoding raw is only for the classic and aligned formats\n"
            << "Run with --help for more information.\n";
        return kExitUsage;
    }
    std::optional<TextDecoder> decode;
    if (!raw) decode.emplace(cl.encoding);

    const std::filesystem::path saveFile = PathFromText(cl.saveFile);
    // File names in game files are in the game's code page; raw output still
    // looks them up as the usual one spells them.
    const TextDecoder* names = decode ? &*decode : nullptr;
    const std::string eol = cl.eol == "crlf" ? "\r\n" : "\n";
    std::vector<std::string> lines;
    {
        RunOutcome outcome =
            cl.since.empty() ? ReportRun(saveFile, view.columns(), names)
                             : ReportRun(saveFile, view.columns(), PathFromText(cl.since), names);
        if (outcome.kind == RunOutcome::Kind::Error) {
            const std::string detail = DisplayDetail(outcome.detail, decode ? &*decode : nullptr);
            WriteOutput(err, std::string(kErrorMessage) + "\n" + detail + "\n", true);
            return kExitError;
        }
        // Writing needs only the roster: the memory of the loaded games, and
        // then of the roster, goes to the lines and the text instead of more.
        outcome.game.reset();
        outcome.earlierGame.reset();
        if (outcome.kind == RunOutcome::Kind::NoCoreUnits && view.format != Format::Json)
            lines = {kNoCoreUnits};
        else
            lines = ShownLines(outcome, view, decode ? &*decode : nullptr);
    }
    // On a terminal, control characters in game texts show as '?'; raw bytes
    // 0x80 to 0x9F too, unless the terminal's character set has characters there.
    if (IsTerminal(out)) {
        const std::bitset<32> shown = raw ? PrintableHighBytes(TerminalCodeset()) : std::bitset<32>{};
        for (auto& line : lines) line = TerminalLine(line, !raw, shown);
    }
    return WriteAllLines(out, err, lines, eol, !raw, "report") ? kExitReport : kExitError;
}

}  // namespace rostermark

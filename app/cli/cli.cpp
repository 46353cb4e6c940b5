#include "app/cli/cli.hpp"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/console_output.hpp"
#include "app/display_text.hpp"
#include "app/report_run.hpp"
#include "app/report_text.hpp"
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
    int width = kDefaultPictureWidth;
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
    for (const FormatInfo& f : kFormats) formats.emplace_back(f.name);
    app.add_option("--format", cl.format, "how the report is written: " + FormatsHelp())
        ->default_str("classic")
        ->type_name("NAME")
        ->check(CLI::IsMember(formats));
    app.add_option("--width", cl.width, "the width of the png and svg pictures, in pixels")
        ->default_str(std::to_string(kDefaultPictureWidth))
        ->type_name("PX")
        ->check(CLI::Range(kMinPictureWidth, kMaxPictureWidth));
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
    app.footer("rostermark map [--format svg|png|dot] SAVEFILE draws the saved game's campaign as a "
               "graph of its scenarios and outcomes (rostermark map --help). A saved game named map "
               "is given as ./map.");
    // The same options everywhere; on Windows "/name" would otherwise be taken
    // for an option, and a file name like /games/SAVE/GAME1.SAV for one too.
    app.allow_windows_style_options(false);
}

// `rostermark map`: the campaign map.
int RunMapCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"", "rostermark map"};
    std::string format = "svg", encoding = kDefaultEncoding, eol = kNativeEol, saveFile;
    app.description(
        "Draws the campaign of a saved game as a graph: every scenario that can be reached from the "
        "campaign's start with its prestige cap, an arrow for each outcome (BV, V, TV, Ls; dashed "
        "where a condition chooses it), the ends Win and Loss, and the scenario the game was saved "
        "in, with the arrows its outcomes take drawn stronger. Broken arrows (loops, missing or "
        "empty records) are drawn in red.");
    std::vector<std::string> formats;
    for (const MapFormatInfo& f : kMapFormats) formats.emplace_back(f.name);
    app.add_option("--format", format, "svg (the default), png, or dot (the graph for Graphviz)")
        ->default_str("svg")
        ->type_name("NAME")
        ->check(CLI::IsMember(formats));
    app.add_option("--encoding", encoding, "code page of the game's texts")
        ->default_str(kDefaultEncoding)
        ->type_name("NAME")
        ->check([](const std::string& name) -> std::string { return EncodingProblem(name); });
    app.add_option("--eol", eol, "line ends of the dot format")
        ->default_str(kNativeEol)
        ->check(CLI::IsMember({"lf", "crlf"}));
    app.add_option("SAVEFILE", saveFile, "the saved game")
        ->required()
        ->check([](const std::string& name) -> std::string {
            return name.empty() ? "the name of the saved game is empty" : "";
        });
    app.allow_windows_style_options(false);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return WriteAll(out, err, app.help(), true, "help") ? kExitReport : kExitError;
    } catch (const CLI::ParseError& e) {
        err << "rostermark map: " << e.what() << "\n"
            << "Run with --help for more information.\n";
        return kExitUsage;
    }
    const TextDecoder decode(encoding);
    MapOutcome outcome = MapRun(SaveInput::OnDisk(PathFromText(saveFile)), *MapFormatNamed(format), &decode);
    if (!outcome.output) {
        WriteOutput(err, std::string(kErrorMessage) + "\n" + DisplayDetail(outcome.detail, &decode) + "\n", true);
        return kExitError;
    }
    return WriteReportOutput(out, err, std::move(*outcome.output), eol == "crlf" ? "\r\n" : "\n", true)
               ? kExitReport
               : kExitError;
}

}  // namespace


int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // A word before the saved game: "rostermark map GAME1.SAV".
    if (argc >= 2 && std::string_view(argv[1]) == "map") return RunMapCommand(argc - 1, argv + 1, out, err);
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
    view.options.width = cl.width;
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
    ReportOutput output;
    {
        RunRequest request;
        request.save = SaveInput::OnDisk(saveFile);
        request.columns = view.columns();
        request.names = names;
        if (!cl.since.empty()) request.earlier = SaveInput::OnDisk(PathFromText(cl.since));
        RunOutcome outcome = ReportRun(request);
        if (outcome.kind == RunOutcome::Kind::Error) {
            const std::string detail = DisplayDetail(outcome.detail, decode ? &*decode : nullptr);
            WriteOutput(err, std::string(kErrorMessage) + "\n" + detail + "\n", true);
            return kExitError;
        }
        output = ShownOutput(outcome, view, decode ? &*decode : nullptr);
        // Writing needs only the output: the memory of the rosters goes to
        // the text instead of more.
    }
    return WriteReportOutput(out, err, std::move(output), eol, !raw) ? kExitReport : kExitError;
}

}  // namespace rostermark

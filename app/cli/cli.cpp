/*
 * Turns the program's arguments into one of four runs and an exit status: keep, history or map
 * when the first argument is that word, otherwise the roster report. The message language is
 * settled before anything else, because help, errors and option texts are built from translated
 * words. The runs then go much the same way: options bound to variables are parsed, a request is
 * filled from them (keep calls the archive directly), results go to `out` and complaints to `err`.
 * The report also has a shortcut past the parser, which must arrive at the same choice. Steps that
 * may end the command return an optional status, where empty means go on.
 */
#include "app/cli/cli.hpp"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/console_output.hpp"
#include "app/display_text.hpp"
#include "app/language.hpp"
#include "app/report_run.hpp"
#include "app/report_text.hpp"
#include "app/run_steps.hpp"
#include "app/version.hpp"
#include "archive/archive.hpp"
#include "platform/codepage.hpp"
#include "platform/game_file.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

// What the report and the history share: the options, the format, the code
// page and the line ends.
struct OutputChoice {
    // The initial values here are the real defaults. The default_str calls in DescribeOutput only
    // put a default into the help, so the two must be changed together.
    Options options;
    std::string format = "classic";
    std::string encoding = kDefaultEncoding;
    // A name, "lf" or "crlf", not the characters themselves; Choose turns it into those. It starts
    // empty and is filled by DescribeOutput or, on the shortcut, by ReadPlainCommandLine.
    std::string eol;
};

struct CommandLine {
    OutputChoice output;
    int width = kDefaultPictureWidth;
    std::string saveFile;
    // Empty means that no comparison was asked for.
    std::string since;
};

#ifdef _WIN32
constexpr const char* kNativeEol = "crlf";
#else
constexpr const char* kNativeEol = "lf";
#endif

// The help's footer for the report command. The advice to write ./keep works because RunCommand
// compares the first argument with the bare word, which "./keep" does not equal.
std::string Words() {
    return Tr("Also:") + "\n" +
           "  rostermark keep [--archive DIR] SAVEFILE...\n"
           "      " + Tr("keeps a copy of each saved game in the archive of its campaign") + "\n" +
           "  rostermark history [--archive DIR] [OPTIONS] SAVEFILE\n"
           "      " + Tr("the story of the campaign run the saved game belongs to, from the copies kept") + "\n" +
           "  rostermark map [--archive DIR] [--format svg|png|dot] SAVEFILE\n"
           "      " + Tr("the saved game's campaign as a graph of its scenarios and outcomes") + "\n" +
           Tr("A saved game named keep, history or map is given as ./keep, ./history or ./map.");
}

// "--language CODE" or "--language=CODE" before a "--"; empty when not given.
// Read before the options are described, since their help is in that language.
std::string LanguageAsked(int argc, const char* const* argv) {
    // The last one given wins: "--language de --language=fr" yields "fr".
    std::string asked;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--") break;
        // The value is skipped along with the option, so a "--" right after it counts as the code
        // and does not end the loop. A "--language" with nothing after it is passed over here and
        // left for the parser to report.
        if (arg == "--language" && i + 1 < argc) asked = argv[++i];
        else if (arg.substr(0, 11) == "--language=") asked = std::string(arg.substr(11));
    }
    return asked;
}

// The options keep references to the fields of `o` and write to them during the parse, so `o` must
// stay in place until the parse is over.
void DescribeOutput(CLI::App& app, OutputChoice& o, const std::string& formatHelp) {
    app.add_flag("--name", o.options.Name, Tr("show each unit's name"));
    app.add_flag("--nation", o.options.Nation, Tr("show each unit's nation"));
    app.add_flag("--overstr", o.options.Overstr, Tr("show strength above 10"));
    app.add_flag("--killed", o.options.Killed, Tr("show each unit's kills"));
    app.add_flag("--ezboard", o.options.Ezboard, Tr("underline class headers with [u]...[/u]"));
    std::vector<std::string> formats;
    for (const FormatInfo& f : kFormats) formats.emplace_back(f.name);
    // The membership check matters beyond the message: Choose dereferences the result of
    // FormatNamed without testing it, and relies on unknown names having been turned away here.
    app.add_option("--format", o.format, formatHelp + FormatsHelp())
        ->default_str("classic")
        ->type_name("NAME")
        ->check(CLI::IsMember(formats));
    app.add_option("--encoding", o.encoding,
                   Tr("code page of the game's texts, or raw for the bytes unchanged"))
        ->default_str(kDefaultEncoding)
        ->type_name("NAME|raw")
        ->check([](const std::string& name) -> std::string {
            // A check returns an empty string to accept and a message to refuse. "raw" is not a
            // code page, so it is accepted before EncodingProblem is asked.
            return name == "raw" ? std::string() : EncodingProblem(name);
        });
    // Set here and not in the struct, so that the value in force without --eol is the one the help
    // names below.
    o.eol = kNativeEol;
    app.add_option("--eol", o.eol, Tr("line ends of the output"))
        ->default_str(kNativeEol)
        ->check(CLI::IsMember({"lf", "crlf"}));
}

// `help` should contain {min} and {max}, which are filled in here from the same constants the
// check uses. Without --width the caller's own value of `width` stays.
void DescribeWidth(CLI::App& app, int& width, const std::string& help) {
    // The range is told in the help's words, not the parser's.
    app.add_option("--width", width,
                   Fill(help, {{"min", std::to_string(kMinPictureWidth)}, {"max", std::to_string(kMaxPictureWidth)}}))
        ->default_str(std::to_string(kDefaultPictureWidth))
        ->type_name("PX")
        ->check(CLI::Range(kMinPictureWidth, kMaxPictureWidth).description(""));
}

// The archive's folder: --archive DIR, else the default one.
void DescribeArchive(CLI::App& app, std::string& archive) {
    // An empty `archive` stands for "not given" in ArchiveFolder, so an explicit empty DIR is
    // refused instead of quietly choosing the default folder.
    app.add_option("--archive", archive,
                   Fill(Tr("the archive's folder (default: {folder})"), {{"folder", DefaultArchiveFolder().string()}}))
        ->type_name("DIR")
        ->check([](const std::string& name) -> std::string {
            return name.empty() ? Tr("DIR must name a folder") : "";
        });
}

// The result can itself be empty, when there is no default folder. RunMap passes that on, since a
// map can be drawn without the played path; keep and history go through NeededArchiveFolder.
std::filesystem::path ArchiveFolder(const std::string& archive) {
    return archive.empty() ? DefaultArchiveFolder() : PathFromText(archive);
}

// The archive's folder for keeping and the history, which need one: none
// when the environment names no home folder and none was given (a usage
// error, said on `err`).
std::optional<std::filesystem::path> NeededArchiveFolder(const std::string& archive, const char* program,
                                                         std::ostream& err) {
    std::filesystem::path root = ArchiveFolder(archive);
    if (root.empty()) {
        err << program << ": " << Tr("no home folder for the archive; give --archive DIR") << "\n";
        return std::nullopt;
    }
    return root;
}

// A picture's bytes would only garble a terminal: refused there, with a
// word on where to send them.
bool RefusesPictureOnTerminal(std::string_view mediaType, const char* program, std::ostream& out,
                              std::ostream& err) {
    // Svg is text and is let through. IsTerminal is true only for the process's own streams, so a
    // string stream passed as `out` never causes a refusal. Callers ask this before the run, so a
    // refusal costs no reading of games.
    if (mediaType != "image/png" || !IsTerminal(out)) return false;
    err << program << ": "
        << Tr("not writing a PNG picture to the terminal; redirect it to a file (> picture.png) or a program "
              "(| display)")
        << "\n";
    return true;
}

void DescribeSaveFile(CLI::App& app, std::string& saveFile, const std::string& what) {
    // required() is satisfied by an empty argument (""), hence the separate check for an empty
    // name.
    app.add_option("SAVEFILE", saveFile, what)
        ->required()
        ->check([](const std::string& name) -> std::string {
            return name.empty() ? Tr("the name of the saved game is empty") : "";
        });
}

// Before any option: the words of the help that are not ours.
void Words(CLI::App& app) {
    // These defaults are copied into an option when it is added, so options added before this call
    // would keep the parser's own English group heading. Callers therefore call this first.
    app.option_defaults()->group(Tr("Options"));
    app.set_help_flag("-h,--help", Tr("Print this help message and exit"));
    const auto formatter = app.get_formatter();
    formatter->label("Usage", Tr("Usage"));
    formatter->label("OPTIONS", Tr("OPTIONS"));
    formatter->label("Positionals", Tr("Positionals"));
    formatter->label("REQUIRED", Tr("REQUIRED"));
}

// The same options everywhere; on Windows "/name" would otherwise be taken
// for an option, and a file name like /games/SAVE/GAME1.SAV for one too.
void Common(CLI::App& app) {
    // Static because the parser holds a reference to it and writes to it after this function has
    // returned; a plain local would be gone by then. Its value is not read, as LanguageAsked has
    // already found the language.
    static std::string language;  // read before parsing (LanguageAsked); described for the help
    app.add_option("--language", language,
                   Tr("the language of the messages and of the reports' own words; the classic report stays "
                      "English"))
        ->type_name("CODE");
    app.set_version_flag("--version",
                         std::string("rostermark ") + kVersion + "\nBuilt with " + kBuiltFrom + "\n" +
                             ROSTERMARK_NOTICES_AT,
                         Tr("Display program version information and exit"));
    app.allow_windows_style_options(false);
}

// Binds the parser to the fields of `cl`, which must therefore outlive the parse. The help lists
// the options in the order they are added here.
void Describe(CLI::App& app, CommandLine& cl) {
    Words(app);
    app.description(
        Tr("Writes the roster report of a campaign saved game: the core units by class, the "
           "army value and prestige, what each outcome of the current scenario leads to, and "
           "kill and loss totals. The game's files are read from the parent of the saved "
           "game's folder."));
    DescribeOutput(app, cl.output, Tr("how the report is written: "));
    DescribeWidth(app, cl.width, Tr("the width of the png and svg pictures, {min} to {max} pixels"));
    // As an empty `since` means no comparison, an explicit empty name is refused; otherwise a
    // script would get a report without the changes it asked for.
    app.add_option("--since", cl.since,
                   Tr("after the report, what changed since an earlier save of the same campaign"))
        ->type_name("EARLIER.SAV")
        ->check([](const std::string& name) -> std::string {
            return name.empty() ? Tr("EARLIER.SAV must name a saved game") : "";
        });
    DescribeSaveFile(app, cl.saveFile, Tr("the saved game"));
    // The other commands appear only as footer text. This parser does not know them, because
    // RunCommand has branched off to them before it is built.
    app.footer(Words());
    Common(app);
}

// The report's everyday command line, nothing but the five flags (each at
// most once) and the saved game, read without building the parser: the
// choice the parser would make of it, at a small part of the cost, which
// counts in a command that runs in about a millisecond. Anything else (any
// other option, a flag twice, "--", a second or an empty name) is left to the
// parser, which knows what it means or what to say about it.
bool ReadPlainCommandLine(int argc, const char* const* argv, CommandLine& cl) {
    // Fields of `cl` are written as the arguments are read, also when the answer turns out to be
    // false, so the caller must reset `cl` before parsing. Example: "--name GAME1.SAV --killed"
    // sets Name, Killed and saveFile and returns true; "--name --name GAME1.SAV" returns false
    // with Name already set. Format, encoding and width keep the struct's defaults.
    Options& o = cl.output.options;
    const std::pair<std::string_view, bool*> flags[] = {
        {"--name", &o.Name}, {"--nation", &o.Nation}, {"--overstr", &o.Overstr},
        {"--killed", &o.Killed}, {"--ezboard", &o.Ezboard}};
    bool seen[std::size(flags)] = {};
    bool saveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Must come before front(), which is undefined on an empty view.
        if (arg.empty()) return false;
        if (arg.front() != '-') {
            if (saveFile) return false;
            cl.saveFile = arg;
            saveFile = true;
            continue;
        }
        // A linear search over the five names; k equal to the array's size means unknown. The next
        // test checks that first, so seen[k] is read only within bounds. A lone "-" also ends up
        // as unknown.
        std::size_t k = 0;
        while (k < std::size(flags) && flags[k].first != arg) ++k;
        if (k == std::size(flags) || seen[k]) return false;
        seen[k] = true;
        *flags[k].second = true;
    }
    // DescribeOutput does not run on this path, so its line-end default is repeated here.
    cl.output.eol = kNativeEol;
    // Without a saved game the parser takes over and reports the missing argument.
    return saveFile;
}

// Parses the command line; a status to exit with when the command ends here.
std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                         std::ostream& err) {
    // Help and version requests are thrown as kinds of ParseError, so their handlers must stand
    // before the general one, or --help would end as a usage error. The parser takes argv[0] as
    // the program's name; for a subcommand that place holds its own word.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help that was asked for counts as success, but only if it could be written: a closed
        // pipe also makes WriteAll return false, and so gives kExitError.
        return WriteAll(out, err, app.help(), true, "help") ? kExitReport : kExitError;
    } catch (const CLI::CallForVersion&) {
        return WriteAll(out, err, app.version() + "\n", true, "version") ? kExitReport : kExitError;
    } catch (const CLI::ParseError& e) {
        err << app.get_name() << ": " << e.what() << "\n"
            << Tr("Run with --help for more information.") << "\n";
        return kExitUsage;
    }
    return std::nullopt;
}

// The chosen format and code page, made sure of.
struct Output {
    ReportView view;
    bool raw = false;
    // Empty exactly when `raw` is set, once Choose has succeeded.
    std::optional<TextDecoder> decode;
    std::string eol;

    // Null for raw output. The pointer leads into this object, so it must not be used after the
    // Output is gone or moved.
    const TextDecoder* decoder() const { return decode ? &*decode : nullptr; }
};

// Turns checked names into what the run needs, and returns a status for a combination that the
// single option checks cannot see. `chosen` is already partly filled when that happens and should
// not be used.
std::optional<int> Choose(const OutputChoice& o, const std::string& program, Output& chosen,
                          std::ostream& err) {
    chosen.view.format = *FormatNamed(o.format);
    chosen.view.options = o.options;
    chosen.raw = o.encoding == "raw";
    if (chosen.raw && !WritesGameBytes(chosen.view.format)) {
        err << program << ": " << Tr("--encoding raw is only for the classic and aligned formats") << "\n"
            << Tr("Run with --help for more information.") << "\n";
        return kExitUsage;
    }
    if (!chosen.raw) chosen.decode.emplace(o.encoding);
    // From here on `eol` holds the characters to write: "crlf" becomes two of them, and whatever
    // else becomes a lone "\n".
    chosen.eol = o.eol == "crlf" ? "\r\n" : "\n";
    return std::nullopt;
}

// Returns the exit status so that a caller can report and leave in one statement. `decode` may be
// null, as it is for raw output.
int Failed(std::ostream& err, const std::string& detail, const TextDecoder* decode) {
    WriteOutput(err, std::string(kErrorMessage) + "\n" + DisplayDetail(detail, decode) + "\n", true);
    return kExitError;
}

// --- rostermark keep ----------------------------------------------------------

int RunKeep(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{Tr("Keeps a copy of each saved game in the archive, one folder per campaign file. "
                    "A save kept before is not written again; nothing kept is ever changed."),
                 "rostermark keep"};
    Words(app);
    std::string archive;
    std::vector<std::string> saves;
    DescribeArchive(app, archive);
    app.add_option("SAVEFILE", saves, Tr("the saved games"))->required();
    Common(app);
    if (auto status = Parse(app, argc, argv, out, err)) return *status;
    const std::optional<std::filesystem::path> root = NeededArchiveFolder(archive, "rostermark keep", err);
    if (!root) return kExitUsage;
    const Archive kept(*root);
    // One bad save does not stop the rest. With three saves of which the second fails, two are
    // kept and listed, one message goes to `err`, and the status is kExitError.
    int status = kExitReport;
    std::string lines;
    for (const std::string& name : saves) {
        // Failure runs the step and returns its failure as text, empty when it went through. The
        // line is added after Keep has returned, so a save that failed is not listed as kept.
        const std::string failed = Failure([&] {
            const Archive::Kept k = kept.Keep(PathFromText(name));
            lines += Fill(k.already ? Tr("{file}: already kept as {name}") : Tr("{file}: kept as {name}"),
                          {{"file", name}, {"name", k.name}}) +
                     "\n";
        });
        if (!failed.empty()) {
            WriteOutput(err, "rostermark keep: " + DisplayDetail(failed, nullptr) + "\n", true);
            status = kExitError;
        }
    }
    // The list is written once, after all saves, whereas failures are told as they happen. If this
    // write fails the status is an error although the copies have been made.
    if (!WriteAll(out, err, lines, true, "list of kept saves")) return kExitError;
    return status;
}

// --- rostermark map -----------------------------------------------------------

int RunMap(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{Tr("Draws the campaign of a saved game as a graph: every scenario that can be reached from "
                    "the campaign's start with its prestige cap, an arrow for each outcome (BV, V, TV, Ls; "
                    "dashed where a condition chooses it), the ends Win and Loss, and the scenario the game "
                    "was saved in, with the arrows its outcomes take drawn stronger. Broken arrows (loops, "
                    "missing or empty records) are drawn in red. When saves of the campaign are kept in the "
                    "archive, the path played up to the saved game is drawn in blue with its outcomes."),
                 "rostermark map"};
    Words(app);
    std::string format = "svg", encoding = kDefaultEncoding, eol = kNativeEol, saveFile, archive;
    DescribeArchive(app, archive);
    std::vector<std::string> formats;
    formats.emplace_back(format);  // the default first, then the others the map is written in
    for (const FormatInfo& f : kFormatsOn<Page::Map>)
        if (f.name != format) formats.emplace_back(f.name);
    app.add_option("--format", format, Tr("svg (the default), png, or dot (the graph for Graphviz)"))
        ->default_str("svg")
        ->type_name("NAME")
        ->check(CLI::IsMember(formats));
    app.add_option("--encoding", encoding, Tr("code page of the game's texts"))
        ->default_str(kDefaultEncoding)
        ->type_name("NAME")
        ->check([](const std::string& name) -> std::string { return EncodingProblem(name); });
    app.add_option("--eol", eol, Tr("line ends of the dot format"))
        ->default_str(kNativeEol)
        ->check(CLI::IsMember({"lf", "crlf"}));
    DescribeSaveFile(app, saveFile, Tr("the saved game"));
    Common(app);
    if (auto status = Parse(app, argc, argv, out, err)) return *status;
    // Dereferenced without a test because the option's check admits only the map's formats.
    const Format chosen = *FormatNamed(format, Page::Map);
    if (RefusesPictureOnTerminal(FormatOf(chosen).mediaType, "rostermark map", out, err)) return kExitUsage;
    const TextDecoder decode(encoding);
    RunRequest request;
    request.save = SaveInput::OnDisk(PathFromText(saveFile));
    request.archive = ArchiveFolder(archive);
    request.page = Page::Map;
    request.format = chosen;
    // The request holds a pointer to the local `decode`, which is also used below for messages, so
    // it must live through the whole run.
    request.names = &decode;
    const RunOutcome outcome = RunPage(request);
    // Comes before the error test, so that the user learns what was left out even when the run
    // then fails.
    for (const std::string& leftOut : outcome.leftOut)
        WriteOutput(err, "rostermark map: " + Fill(Tr("left out {what}"), {{"what", DisplayDetail(leftOut, &decode)}}) + "\n",
                    true);
    if (outcome.kind == RunOutcome::Kind::Error) return Failed(err, outcome.detail, &decode);
    ReportOutput output;
    const std::string failed = Failure([&] { output = PageOutput(outcome, Page::Map, {chosen, {}}, &decode); });
    if (!failed.empty()) return Failed(err, failed, &decode);
    // Unlike the failures above this is only a remark: the map is still written, without the path,
    // and the status depends on the write alone.
    if (!outcome.pathFailure.empty())
        WriteOutput(err,
                    "rostermark map: " +
                        Fill(Tr("the path played is not drawn: {why}"),
                             {{"why", DisplayDetail(outcome.pathFailure, &decode)}}) +
                        "\n",
                    true);
    for (const std::string& notice : output.notices) WriteOutput(err, "rostermark map: " + notice + "\n", true);
    return WriteReportOutput(out, err, std::move(output), eol == "crlf" ? "\r\n" : "\n", true) ? kExitReport
                                                                                              : kExitError;
}

// --- rostermark history -------------------------------------------------------

int RunHistory(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{Tr("Writes the story of the campaign run the saved game belongs to, from the copies "
                    "of its saves kept in the archive: the course of its scenarios, the career of "
                    "every core unit, the memorial of the units lost and the aces. As png or svg: charts "
                    "of prestige and army value, core units, kills and losses per scenario, each with its "
                    "table."),
                 "rostermark history"};
    Words(app);
    OutputChoice o;
    std::string archive, saveFile;
    int width = kDefaultPictureWidth;
    DescribeArchive(app, archive);
    DescribeOutput(app, o, Tr("how the history is written: "));
    DescribeWidth(app, width, Tr("the width of the png and svg charts, {min} to {max} pixels"));
    DescribeSaveFile(app, saveFile, Tr("the saved game, the run's last point"));
    Common(app);
    if (auto status = Parse(app, argc, argv, out, err)) return *status;
    Output chosen;
    if (auto status = Choose(o, "rostermark history", chosen, err)) return *status;
    // Must follow Choose, which replaces the options as a whole and would wipe out a width set
    // earlier.
    chosen.view.options.width = width;
    if (RefusesPictureOnTerminal(FormatOf(chosen.view.format).mediaType, "rostermark history", out, err))
        return kExitUsage;
    const std::optional<std::filesystem::path> root = NeededArchiveFolder(archive, "rostermark history", err);
    if (!root) return kExitUsage;

    RunRequest request;
    request.save = SaveInput::OnDisk(PathFromText(saveFile));
    request.archive = *root;
    request.page = Page::History;
    request.format = chosen.view.format;
    request.options = chosen.view.options;
    request.names = chosen.decoder();
    // Reading many kept saves (a first history, or one whose index was
    // rebuilt) says how far it has come, on a terminal.
    bool progressed = false;
    // Progress is set up only when `err` is a terminal, as it redraws a single line: "\r" returns
    // to its start and "\x1b[K" clears what a longer text left behind. In a log file these would
    // be stray bytes.
    if (IsTerminal(err))
        request.progress = [&](std::size_t read, std::size_t of) {
            progressed = true;
            WriteOutput(err, "\rrostermark history: reading the kept saves, " + std::to_string(read) + " of " +
                                 std::to_string(of) + "\x1b[K", true);
        };
    // The same history asked again is written from the page kept of it.
    // A page for a terminal is shown as it is made.
    HistoryPage page = HistoryPageOf(request, chosen.eol, !IsTerminal(out));
    // Wipes the progress line, which has no line end, so that the next message or the history
    // itself does not begin behind it.
    if (progressed) WriteOutput(err, "\r\x1b[K", true);
    for (const std::string& leftOut : page.leftOut)
        WriteOutput(err,
                    "rostermark history: " +
                        Fill(Tr("left out {what}"), {{"what", DisplayDetail(leftOut, chosen.decoder())}}) + "\n",
                    true);
    // A picture that cannot be drawn fails the run, as a save that cannot be read does.
    if (!page.detail.empty()) return Failed(err, page.detail, chosen.decoder());
    // A kept page is one finished text, written as it stands. The line ends went into
    // HistoryPageOf, so none are added here.
    if (page.kept) return WriteAll(out, err, page.kept->written, !chosen.raw, "report") ? kExitReport : kExitError;
    return WriteReportOutput(out, err, std::move(page.output), chosen.eol, !chosen.raw) ? kExitReport : kExitError;
}

}  // namespace

int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // Comes first because Tr is used from here on, also for the help texts built while options are
    // described. The result is a message when the language cannot be used, otherwise empty.
    const std::string unspoken = SpeakLanguage(LanguageAsked(argc, argv));
    if (!unspoken.empty()) {
        err << "rostermark: " << unspoken << "\n" << Tr("Run with --help for more information.") << "\n";
        return kExitUsage;
    }
    // Only the first argument can name a command: in "rostermark --name keep" the word is a saved
    // game. Passing argc - 1 and argv + 1 puts the command word in the program name's place, so
    // parsing starts behind it.
    if (argc >= 2 && std::string_view(argv[1]) == "keep") return RunKeep(argc - 1, argv + 1, out, err);
    if (argc >= 2 && std::string_view(argv[1]) == "history") return RunHistory(argc - 1, argv + 1, out, err);
    if (argc >= 2 && std::string_view(argv[1]) == "map") return RunMap(argc - 1, argv + 1, out, err);

    CommandLine cl;
    if (!ReadPlainCommandLine(argc, argv, cl)) {
        // Drops what the shortcut stored before it gave up; a flag it had set would otherwise
        // remain in force.
        cl = CommandLine();
        CLI::App app{"", "rostermark"};
        Describe(app, cl);
        if (auto status = Parse(app, argc, argv, out, err)) return *status;
    }
    Output chosen;
    if (auto status = Choose(cl.output, "rostermark", chosen, err)) return *status;
    // After Choose for the same reason as in RunHistory: the options are assigned whole there.
    chosen.view.options.width = cl.width;
    if (RefusesPictureOnTerminal(FormatOf(chosen.view.format).mediaType, "rostermark", out, err)) return kExitUsage;

    // File names in game files are in the game's code page; raw output still
    // looks them up as the usual one spells them.
    ReportOutput output;
    std::optional<std::string> text;  // the output as one text, where it is made so
    {
        // The block ends the life of the request and the outcome before the writing. What is
        // needed later, `text` or `output`, is declared outside it.
        RunRequest request;
        request.save = SaveInput::OnDisk(PathFromText(cl.saveFile));
        request.format = chosen.view.format;
        request.options = chosen.view.options;
        request.names = chosen.decoder();
        if (!cl.since.empty()) request.earlier = SaveInput::OnDisk(PathFromText(cl.since));
        RunOutcome outcome = RunPage(request);
        if (outcome.kind == RunOutcome::Kind::Error) return Failed(err, outcome.detail, chosen.decoder());
        // A script asked for the changes: without them its output is not what it asked for.
        if (!outcome.earlierFailure.empty()) return Failed(err, outcome.earlierFailure, chosen.decoder());
        for (const std::string& warning : outcome.warnings)
            WriteOutput(err,
                        "rostermark: " +
                            Fill(Tr("warning: {what}"), {{"what", DisplayDetail(warning, chosen.decoder())}}) + "\n",
                        true);
        const std::string failed = Failure([&] {
            // A terminal is shown line by line.
            if (!IsTerminal(out)) text = ShownText(outcome, chosen.view, chosen.decoder(), chosen.eol);
            // Reached with no text when `out` is a terminal or when ShownText gave none; the page
            // is then made as lines or bytes. Exactly one of the two results is written below.
            if (!text) output = PageOutput(outcome, Page::Report, chosen.view, chosen.decoder());
        });
        if (!failed.empty()) return Failed(err, failed, chosen.decoder());
        for (const std::string& notice : output.notices) WriteOutput(err, "rostermark: " + notice + "\n", true);
        // Writing needs only the output: the memory of the rosters goes to
        // the text instead of more.
    }
    if (text) return WriteAll(out, err, *text, !chosen.raw, "report") ? kExitReport : kExitError;
    return WriteReportOutput(out, err, std::move(output), chosen.eol, !chosen.raw) ? kExitReport : kExitError;
}

}  // namespace rostermark

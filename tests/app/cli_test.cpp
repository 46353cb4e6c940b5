/*
 * Runs the command inside the test process and checks the exit status and the texts it writes to
 * standard output and standard error. Command turns a list of words into an argument vector, calls
 * RunCommand with two string streams and returns what they caught. The fixtures write a small game
 * folder into a temporary directory, so a test may delete or replace its files, and the archive
 * fixtures add an archive path beside it. The tests of the kept history page go below the command
 * line, to HistoryPageOf, and compare its pages with ones told afresh from the snapshots.
 */
#include "app/cli/cli.hpp"
#include "app/cli/console_output.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "app/report_run.hpp"
#include "app/report_text.hpp"
#include "platform/codepage.hpp"
#include "platform/game_file.hpp"
#include "report/writers/history_report.hpp"
#include "tests/support/app_game.hpp"
#include "tests/support/classic_run.hpp"
#include "tests/support/temp_dir.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

struct Result {
    int status = -1;
    std::string out, err;
};

// The program's name goes in first, as the system would pass it. The pointers are collected after
// that insertion, since it can move the strings, and args stays alive until the command has
// returned.
Result Command(std::vector<std::string> args) {
    args.insert(args.begin(), "rostermark");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    Result r;
    r.status = RunCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A line end at the very end adds no empty line, so "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // Windows' CR LF default
        lines.push_back(line);
    }
    return lines;
}

// dir_ must be declared before save_: members are initialised in that order, and save_ is the path
// of the game that WriteAppGame writes into that folder. Each test has its own fixture object and
// so its own game.
class CommandTest : public testing::Test {
protected:
    TempDir dir_;
    const std::string save_ = WriteAppGame(dir_.path()).string();
};

// --- The five options ----------------------------------------------------------

struct OptionCase {
    const char* name;
    std::vector<std::string> flags;
    const char* header;
    const char* unitLine;
};
// GoogleTest finds PrintTo by the argument's type and shows the case's name in its messages;
// without it, the case would be printed as raw bytes. The other case types below have one for the
// same reason.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class CommandOptionTest : public CommandTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(CommandOptionTest, FlagsChooseTheColumns) {
    std::vector<std::string> args = GetParam().flags;
    args.push_back(save_);
    const Result r = Command(args);
    ASSERT_EQ(r.status, kExitReport) << r.err;
    const auto lines = LinesOf(r.out);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[7], GetParam().header);
    EXPECT_EQ(lines[8], GetParam().unitLine);
}

// Each flag adds its own column, and the order of the columns is fixed: "All" gives the flags in
// another order than the one its unit line comes out in. Ezboard changes the class header and
// leaves the unit line alone.
INSTANTIATE_TEST_SUITE_P(
    Flags, CommandOptionTest,
    testing::Values(
        OptionCase{"None", {}, "Tank", "PzIIIE ; 2 bars ; 120 exp. ;      ; "},
        OptionCase{"Name", {"--name"}, "Tank", "Wittmann ; PzIIIE ; 2 bars ; 120 exp. ;      ; "},
        OptionCase{
            "Nation", {"--nation"}, "Tank", "PzIIIE ; 2 bars ; 120 exp. ;      ; Germany ; "},
        OptionCase{
            "Overstr", {"--overstr"}, "Tank", "PzIIIE ; 2 bars ; 120 exp. ;      ; 12 str. ; "},
        OptionCase{
            "Killed", {"--killed"}, "Tank", "PzIIIE ; 2 bars ; 120 exp. ;      ; 3 killed ; "},
        OptionCase{"Ezboard", {"--ezboard"}, "[u]Tank[/u]", "PzIIIE ; 2 bars ; 120 exp. ;      ; "},
        OptionCase{
            "All",
            {"--killed", "--ezboard", "--overstr", "--nation", "--name"},
            "[u]Tank[/u]",
            "Wittmann ; PzIIIE ; 2 bars ; 120 exp. ;      ; Germany ; 12 str. ; 3 killed ; "}),
    [](const auto& info) { return std::string(info.param.name); });

// The everyday command line (flags and the saved game) is read without the
// parser: it must give what the parser gives. "--format classic" changes
// nothing but sends the same line through the parser.
TEST_F(CommandTest, PlainCommandLineReadsAsTheParserReadsIt) {
    // SAVE stands for the saved game's path and is replaced below. The lines cover the flags
    // before, after and on both sides of the file name, then two that the short way has to hand
    // over: a repeated flag and an unknown one.
    const std::vector<std::vector<std::string>> lines = {
        {"SAVE"},
        {"--name", "SAVE"},
        {"SAVE", "--killed", "--nation"},
        {"--ezboard", "--overstr", "SAVE", "--name"},
        {"--killed", "--ezboard", "--overstr", "--nation", "--name", "SAVE"},
        {"--name", "--name", "SAVE"},  // twice: left to the parser
        {"--nam", "SAVE"},              // no such flag: the parser says so
    };
    for (const std::vector<std::string>& line : lines) {
        std::vector<std::string> plain = line, parsed = {"--format", "classic"};
        for (auto& a : plain)
            if (a == "SAVE") a = save_;
        // The same words follow "--format classic", so {"--name", SAVE} is run once as it is and
        // once as {"--format", "classic", "--name", SAVE}.
        parsed.insert(parsed.end(), plain.begin(), plain.end());
        const Result a = Command(plain), b = Command(parsed);
        // Status and both streams are compared, so a line that fails must also fail with the same
        // words. The printed list is the one with SAVE in it, which is shorter to read than the
        // real path.
        EXPECT_EQ(a.status, b.status) << testing::PrintToString(line);
        EXPECT_EQ(a.out, b.out) << testing::PrintToString(line);
        EXPECT_EQ(a.err, b.err) << testing::PrintToString(line);
    }
    // The flags do reach the report when read without the parser.
    EXPECT_NE(Command({save_}).out, Command({"--name", save_}).out);
}

// --- Code page and line ends -----------------------------------------------------

struct EncodingCase {
    const char* name;
    std::vector<std::string> flags;
    const char* scenario;  // bytes of the scenario name as written out
};
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class CommandEncodingTest : public CommandTest, public testing::WithParamInterface<EncodingCase> {};

TEST_P(CommandEncodingTest, DecodesTheGamesText) {
    std::vector<std::string> args = GetParam().flags;
    args.push_back(save_);
    const Result r = Command(args);
    ASSERT_EQ(r.status, kExitReport) << r.err;
    // The "; VH" after the name closes it off: a name decoded with a character too many or too few
    // would not match.
    EXPECT_THAT(r.out,
                StartsWith(std::string("Current scenario: ") + GetParam().scenario + "; VH"));
}

// The scenario's name ends in the byte E9, which is é in windows-1252 (C3 A9 in UTF-8) and й in
// cp1251 (D0 B9); raw passes the byte on. The option is given both as two words and with an equals
// sign.
INSTANTIATE_TEST_SUITE_P(
    CodePages, CommandEncodingTest,
    testing::Values(EncodingCase{"DefaultWindows1252", {}, "Caf\xC3\xA9"},
                    EncodingCase{"Windows1252", {"--encoding", "windows-1252"}, "Caf\xC3\xA9"},
                    EncodingCase{"Cp1251", {"--encoding=cp1251"}, "Caf\xD0\xB9"},
                    EncodingCase{"Raw", {"--encoding", "raw"}, "Caf\xE9"}),
    [](const auto& info) { return std::string(info.param.name); });

// The classic report goes out as one text where the code page decodes byte
// by byte (or raw), else line by line: the same bytes either way, and the
// command writes them.
TEST_F(CommandTest, ClassicTextIsTheShownLinesJoined) {
    const Options all{.Name = true, .Nation = true, .Overstr = true, .Killed = true};
    for (const std::string encoding : {"windows-1252", "cp1251", "UTF-8", "raw"}) {
        // For raw there is no decoder, and the null pointer made from the empty optional says so
        // to the calls below. The request keeps that pointer, so decode has to live as long as the
        // request and its outcome are used.
        std::optional<TextDecoder> decode;
        if (encoding != "raw") decode.emplace(encoding);
        const TextDecoder* decoder = decode ? &*decode : nullptr;
        RunRequest request;
        request.save = SaveInput::OnDisk(PathFromText(save_));
        request.options = all;
        request.names = decoder;
        const RunOutcome outcome = RunPage(request);
        ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
        ReportView view;
        view.options = all;
        for (const std::string eol : {"\n", "\r\n"}) {
            SCOPED_TRACE(encoding + (eol.size() == 2 ? " crlf" : " lf"));
            // The lines joined here are the reference; ShownText, where it gives a text, and the
            // command's own output must both equal them byte for byte.
            const std::string joined = JoinLines(ShownOutput(outcome, view, decoder).lines, eol);
            const std::optional<std::string> text = ShownText(outcome, view, decoder, eol);
#ifdef _WIN32
            // The system decodes every code page there, line by line.
            EXPECT_EQ(text.has_value(), encoding == "raw");
#else
            // UTF-8 is the one encoding of the four that does not decode byte by byte, so
            // ShownText gives nothing for it and the report goes out by lines.
            EXPECT_EQ(text.has_value(), encoding != "UTF-8");
#endif
            if (text) {
                EXPECT_EQ(*text, joined);
            }
            // These flags ask for the same columns as the options in all. A difference between
            // them would show up as a wrong output.
            const Result r = Command({"--encoding", encoding, "--eol", eol.size() == 2 ? "crlf" : "lf", "--name",
                                      "--nation", "--overstr", "--killed", save_});
            EXPECT_EQ(r.out, joined);
        }
    }
}

TEST_F(CommandTest, EolChoosesTheLineEnds) {
    const std::string report = test::RunClassic(save_, {}).Text();  // CR LF after every line
    std::string lf = report;
    // Erasing at p removes the CR and leaves the LF, so each pass has one pair fewer and the loop
    // ends when none is left.
    for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);

    // Raw on these lines, because the report from RunClassic holds the game's own bytes: a decoded
    // é would be two bytes where the reference has one.
    EXPECT_EQ(Command({"--encoding", "raw", "--eol", "crlf", save_}).out, report);
    EXPECT_EQ(Command({"--encoding", "raw", "--eol", "lf", save_}).out, lf);
#ifndef _WIN32
    // Without --eol the line ends are the system's own: LF here and CR LF on Windows, as the other
    // branch expects.
    EXPECT_EQ(Command({"--encoding", "raw", save_}).out, lf);
#else
    EXPECT_EQ(Command({"--encoding", "raw", save_}).out, report);
#endif
}

// --- Formats ---------------------------------------------------------------------

struct FormatCase {
    const char* format;
    const char* start;  // of the output
    bool summary = true;  // has the campaign's facts (csv lists the units alone)
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.format; }

class CommandFormatTest : public CommandTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(CommandFormatTest, WritesTheFormatWithTheTextsDecoded) {
    const Result r = Command({"--format", GetParam().format, "--name", save_});
    ASSERT_EQ(r.status, kExitReport) << r.err;
    EXPECT_THAT(r.out, StartsWith(GetParam().start));
    EXPECT_THAT(r.out, HasSubstr("Wittmann"));
    // csv has neither the scenario's title nor the next scenario's name, so for it these two are
    // not looked for.
    if (GetParam().summary) {
        EXPECT_THAT(r.out, AllOf(HasSubstr("Caf\xC3\xA9"), HasSubstr("Orel")));
    }
    EXPECT_THAT(r.err, IsEmpty());
}

// The csv output starts with the UTF-8 byte order mark. Its literal is split before "class"
// because c is a hexadecimal digit and would otherwise be read as part of the escape \xBF.
INSTANTIATE_TEST_SUITE_P(
    Names, CommandFormatTest,
    testing::Values(FormatCase{"classic", "Current scenario: "},
                    FormatCase{"aligned", "Current scenario: "},
                    FormatCase{"bbcode", "[b]Current scenario:[/b] "},
                    FormatCase{"bbcode-code", "[code]"},
                    FormatCase{"markdown", "# Current scenario: "},
                    FormatCase{"html", "<!DOCTYPE html>"},
                    FormatCase{"csv", "\xEF\xBB\xBF" "class,mark,name,", false},
                    FormatCase{"json", "{"}),
    [](const auto& info) {
        std::string name = info.param.format;
        // GoogleTest allows letters, digits and underscores in the name of a parameterised test,
        // so "bbcode-code" becomes "bbcode_code".
        std::ranges::replace(name, '-', '_');  // not in a test's name
        return name;
    });

TEST_F(CommandTest, RawBytesOnlyForClassicAndAligned) {
    // These two formats are plain text in whatever bytes the game has, so E9 comes out unchanged.
    for (const char* format : {"classic", "aligned"}) {
        const Result r = Command({"--format", format, "--encoding", "raw", save_});
        EXPECT_EQ(r.status, kExitReport) << format;
        EXPECT_THAT(r.out, StartsWith("Current scenario: Caf\xE9")) << format;  // the game's byte
    }
    // The other formats of the list above are refused as a bad command line: the status is the
    // usage one, nothing has gone to standard output, and the message names the formats that do
    // take raw.
    for (const char* format : {"bbcode", "bbcode-code", "markdown", "html", "csv", "json"}) {
        const Result r = Command({"--format", format, "--encoding", "raw", save_});
        EXPECT_EQ(r.status, kExitUsage) << format;
        EXPECT_THAT(r.out, IsEmpty()) << format;
        EXPECT_THAT(r.err, AllOf(HasSubstr("--encoding raw is only for the classic and aligned formats"),
                                 HasSubstr("--help")))
            << format;
    }
}

TEST_F(CommandTest, NoCoreUnitsInJsonIsJson) {
    // EMPTY.SAV lies beside the usual save in the folder that WriteAppGame makes; its army has no
    // core units.
    const std::string empty = (fs::path(save_).parent_path() / "EMPTY.SAV").string();
    const Result json = Command({"--format", "json", "--eol", "lf", empty});
    EXPECT_EQ(json.status, kExitReport);
    // The whole output is compared, so a program reading the JSON gets one complete object and no
    // loose sentence. The other formats below, csv among them, give the bare sentence without a
    // heading, a table or a byte order mark.
    EXPECT_EQ(json.out, "{\n  \"format\": \"rostermark\",\n  \"version\": 1,\n  \"noCoreUnits\": true\n}\n");
    for (const char* format : {"aligned", "bbcode", "bbcode-code", "markdown", "html", "csv"}) {
        const Result r = Command({"--format", format, "--eol", "lf", empty});
        EXPECT_EQ(r.status, kExitReport) << format;
        EXPECT_EQ(r.out, "No core units\n") << format;
    }
}

// --- Exit statuses ---------------------------------------------------------------

TEST_F(CommandTest, NoCoreUnitsGoesToStandardOutput) {
    // An army without core units counts as a report and not as a failure: the sentence goes to
    // standard output with the success status, and standard error stays empty.
    const Result r = Command({(fs::path(save_).parent_path() / "EMPTY.SAV").string()});
    EXPECT_EQ(r.status, kExitReport);
#ifdef _WIN32
    EXPECT_EQ(r.out, "No core units\r\n");
#else
    EXPECT_EQ(r.out, "No core units\n");
#endif
    EXPECT_THAT(r.err, IsEmpty());
}

TEST_F(CommandTest, FailedRunGivesTheErrorAndItsDetail) {
    // Without the equipment file the run fails once it reads the game's data, although the command
    // line itself is in order. That is why the status is kExitError and not kExitUsage.
    fs::remove(dir_.path() / "equip97.eqp");
    const Result r = Command({"--eol", "crlf", save_});
    EXPECT_EQ(r.status, kExitError);
    EXPECT_THAT(r.out, IsEmpty());
    // The first line ends in a bare LF although crlf was asked for: --eol governs the report and
    // not the error text. The detail after it names the file and the reason.
    EXPECT_THAT(r.err, StartsWith("Error! Check your e-file!\n"));
    EXPECT_THAT(r.err, AllOf(HasSubstr("equip97.eqp"), HasSubstr("cannot open")));
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CommandUsageTest : public CommandTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(CommandUsageTest, BadCommandLineExitsTwo) {
    std::vector<std::string> args = GetParam().args;
    // The cases are built before a fixture exists, when the temporary folder's path is not yet
    // known, so they carry the word SAVE and the real path is filled in here.
    for (auto& a : args)
        if (a == "SAVE") a = save_;
    const Result r = Command(args);
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_THAT(r.out, IsEmpty());
    // Besides its own message, each refusal has to point to --help. The case gives a piece of the
    // message, so the wording around it may change.
    EXPECT_THAT(r.err, AllOf(HasSubstr(GetParam().message), HasSubstr("--help")));
}

// A save that exists stands in most of these lines, so the refusal comes from the words around it.
// The empty encoding name is shown in quotes, since nothing would be visible in the message
// without them.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CommandUsageTest,
    testing::Values(UsageCase{"NoSaveFile", {}, "SAVEFILE is required"},
                    UsageCase{"UnknownFlag", {"--bogus", "SAVE"}, "not expected: --bogus"},
                    UsageCase{"UnknownEncoding", {"--encoding", "klingon", "SAVE"}, "klingon"},
                    UsageCase{"EncodingWithoutName", {"SAVE", "--encoding"}, "--encoding"},
                    UsageCase{"UnknownEol", {"--eol", "cr", "SAVE"}, "cr not in"},
                    UsageCase{"TwoSaveFiles", {"SAVE", "SAVE"}, "not expected"},
                    UsageCase{"UnknownFormat", {"--format", "pdf", "SAVE"}, "pdf not in"},
                    UsageCase{"EmptySaveFile", {""}, "the name of the saved game is empty"},
                    // Code pages that would garble every label of the report.
                    UsageCase{"Ebcdic", {"--encoding", "cp037", "SAVE"},
                              "unsuitable code page: cp037"},
                    UsageCase{"Utf16", {"--encoding", "UTF-16", "SAVE"}, "code page: UTF-16"},
                    UsageCase{"Ucs4", {"--encoding=UCS-4", "SAVE"}, "code page: UCS-4"},
                    UsageCase{"EmptyEncoding", {"--encoding", "", "SAVE"},
                              "unsuitable code page: \"\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Code pages whose escape sequences and shifts change how the rest decodes.
#ifdef _WIN32
const UsageCase kStatefulCodePages[] = {
    {"Iso2022Jp", {"--encoding", "cp50220", "SAVE"}, "unsuitable code page: cp50220"},
    {"Utf7", {"--encoding", "cp65000", "SAVE"}, "unsuitable code page: cp65000"}};
#else
const UsageCase kStatefulCodePages[] = {
    {"Iso2022Jp", {"--encoding", "ISO-2022-JP", "SAVE"}, "unsuitable code page: ISO-2022-JP"},
    {"Iso2022Kr", {"--encoding", "ISO-2022-KR", "SAVE"}, "unsuitable code page: ISO-2022-KR"}};
#endif
// The array is passed through ValuesIn because its entries depend on the platform, and a
// preprocessor branch cannot portably stand among the arguments of a macro.
INSTANTIATE_TEST_SUITE_P(StatefulCodePages, CommandUsageTest, testing::ValuesIn(kStatefulCodePages),
                         [](const auto& info) { return std::string(info.param.name); });

// A name from a game file in the error detail: decoded from the code page,
// with the control characters that could drive the terminal escaped.
struct HostileDetailCase {
    const char* name;
    std::vector<std::string> flags;
    const char* shown;
};
void PrintTo(const HostileDetailCase& c, std::ostream* os) { *os << c.name; }

// Does not build on CommandTest: the test writes a game of its own, whose campaign file name
// differs from the usual one.
class CommandHostileDetailTest : public testing::TestWithParam<HostileDetailCase> {};

TEST_P(CommandHostileDetailTest, ErrorDetailIsOneSafeLine) {
    TempDir dir;
    writer::GameSpec game = AppGame();
    // The name mixes an escape sequence, a line break and the byte C7. No file of that name is
    // written, so the run fails and the error detail has to show it.
    game.save.campaignFile = "E\x1b[2J\r\nX\xC7.CAM";  // the campaign file is not there
    const fs::path save = writer::WriteGameFolder(dir.path(), game);
    std::vector<std::string> args = GetParam().flags;
    args.push_back(save.string());
    const Result r = Command(args);
    EXPECT_EQ(r.status, kExitError);
    EXPECT_THAT(r.err, StartsWith("Error! Check your e-file!\n"));
    // ESC, CR and LF each come out as a backslash, x and two hexadecimal digits, while C7 is
    // decoded: Ç by default, З in cp1251, and for raw the escape \xc7.
    EXPECT_THAT(r.err, HasSubstr(std::string("E\\x1b[2J\\x0d\\x0aX") + GetParam().shown + ".CAM"));
    // Two line ends in all, one after the fixed error text and one after the detail. An LF of the
    // name that got through would make it three, and the next check looks for a stray ESC or CR.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_EQ(r.err.find_first_of("\x1b\r"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CommandHostileDetailTest,
    testing::Values(HostileDetailCase{"Default", {}, "\xC3\x87"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// On Windows the name joins the path in the ANSI code page, before the detail
// is made; elsewhere its bytes reach the detail as they are.
INSTANTIATE_TEST_SUITE_P(
    OtherCodePages, CommandHostileDetailTest,
    testing::Values(HostileDetailCase{"Cp1251", {"--encoding", "cp1251"}, "\xD0\x97"},
                    HostileDetailCase{"Raw", {"--encoding", "raw"}, "\\xc7"}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// The save's name as UTF-8, as the command line gives it (on Windows the
// command turns its wide arguments into UTF-8).
TEST(Command, SaveFileOutsideTheAnsiCodePage) {
    TempDir dir;
    // The folder's name mixes Cyrillic letters with a Chinese character. PathFromText makes the
    // path from the UTF-8 bytes, and PathText turns it back into the text that is given to the
    // command.
    const fs::path root = dir / PathFromText("\xD0\x9A\xD0\xB0\xD0\xBC\xD0\xBF\xE6\x88\xA6");
    WriteAppGame(root);
    const Result r = Command({PathText(root) + "/SAVE/GAME1.SAV"});
    EXPECT_EQ(r.status, kExitReport) << r.err;
    EXPECT_THAT(r.out, StartsWith("Current scenario: "));
}

TEST(Command, HelpAndVersion) {
    const Result help = Command({"--help"});
    EXPECT_EQ(help.status, kExitReport);
    // Pieces of the help are looked for, not its full text, so its wording and layout can change
    // without touching this test.
    for (const char* part : {"--name", "--nation", "--overstr", "--killed", "--ezboard",
                             "--format", "markdown", "--encoding", "--eol", "SAVEFILE"})
        EXPECT_THAT(help.out, HasSubstr(part));
    EXPECT_THAT(help.err, IsEmpty());

    const Result version = Command({"--version"});
    EXPECT_EQ(version.status, kExitReport);
    // The version, the exact Debian versions (with their revisions) of the
    // source packages compiled in, then where the notices are.
    ASSERT_THAT(version.out, StartsWith("rostermark 3.3\n"));
    // The search starts after the first line end, so the stream's first line is the one that lists
    // the libraries.
    std::istringstream lines(version.out.substr(version.out.find('\n') + 1));
    std::string line;
    std::getline(lines, line);
    std::istringstream split(line);
    // Splitting at white space leaves the commas on the versions, which is why three of the checks
    // below ask for one at the end. The versions before "and" and before "from" have none.
    std::vector<std::string> words{std::istream_iterator<std::string>(split), {}};
    // Asserted because the checks below index up to word 16. The count also catches a library
    // added to the line or taken from it without a change here.
    ASSERT_EQ(words.size(), 17u) << line;
    EXPECT_EQ(words[0] + " " + words[1] + " " + words[2], "Built with FreeType");
    EXPECT_THAT(words[3], AllOf(StartsWith("2."), HasSubstr("+dfsg-"), EndsWith(",")));  // upstream-revision
    EXPECT_EQ(words[4], "HarfBuzz");
    EXPECT_THAT(words[5], AllOf(StartsWith("6."), HasSubstr("+dfsg-"), EndsWith(",")));
    EXPECT_EQ(words[6], "Graphviz");
    EXPECT_THAT(words[7], AllOf(StartsWith("2."), HasSubstr("-"), EndsWith(",")));
    EXPECT_EQ(words[8], "utf8proc");
    EXPECT_THAT(words[9], AllOf(StartsWith("2."), HasSubstr("-")));
    EXPECT_EQ(words[10] + " " + words[11], "and FriBidi");
    EXPECT_THAT(words[12], AllOf(StartsWith("1."), HasSubstr("-")));
    EXPECT_EQ(words[13] + " " + words[14] + " " + words[15] + " " + words[16], "from Debian's source packages");
    std::getline(lines, line);
    EXPECT_THAT(line, StartsWith("The licences of the works it carries: "));
}

// A report longer than one piece of output comes out whole: every line once,
// in order, with its line end, across the pieces' borders.
TEST(Command, LongOutputIsWrittenInWholeLines) {
    std::vector<std::string> lines;
    std::string joined;
    for (int k = 0; k < 3000; ++k) {
        // The numbers make each line different and the lengths run from 0 to 96 letters, so the
        // borders between pieces fall at many places within a line. For k = 98 the line is one
        // letter, 'a' + 20, and the number: "u98".
        lines.push_back(std::string(static_cast<std::size_t>(k % 97), 'a' + k % 26) + std::to_string(k));
        joined += lines.back() + "\r\n";
    }
    lines.push_back(std::string(70000, 'z'));  // longer than a piece by itself
    joined += lines.back() + "\r\n";
    std::ostringstream out, err;
    EXPECT_TRUE(WriteAllLines(out, err, lines, "\r\n", true, "report"));
    // One comparison of the whole text shows a lost, doubled or misplaced line, and a line end
    // torn at a border, alike.
    EXPECT_EQ(out.str(), joined);
    EXPECT_THAT(err.str(), IsEmpty());
}

// A writer's output that is a file of its own (a picture) goes out as its
// bytes: no line ends added, nothing shown in place of a control byte.
TEST(Command, OutputOfBytesIsWrittenAsItIs) {
    ReportOutput picture;
    picture.kind = OutputKind::Bytes;
    picture.mediaType = "image/png";
    // After the PNG signature come a zero and an ESC. With its CR LF, its lone LF and these two,
    // the sequence holds bytes that writing it as text would change, cut short or replace.
    picture.bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0x00, 0x1B};
    std::ostringstream out, err;
    // CR LF is passed as the line end on purpose: the lone LF in the bytes must not become a pair,
    // and nothing may be added at the end.
    EXPECT_TRUE(WriteReportOutput(out, err, picture, "\r\n", true));
    EXPECT_EQ(out.str(), std::string(picture.bytes.begin(), picture.bytes.end()));
    EXPECT_THAT(err.str(), IsEmpty());
}

// The help names every format of the table, in its order.
TEST(Command, HelpListsEveryFormat) {
    // The list is built from kFormats itself, so a format added there must also turn up in the
    // help. It has the form "NAME:{first,second}=classic", the last word being the default.
    std::string names;
    for (const FormatInfo& f : kFormats) names.append(names.empty() ? "" : ",").append(f.name);
    EXPECT_THAT(Command({"--help"}).out, HasSubstr("NAME:{" + names + "}=classic"));
}

TEST(Command, HelpNeedsNoSaveFile) {
    // The save file is otherwise required, and --help has to win over that check even with another
    // option beside it.
    EXPECT_THAT(Command({"--help", "--eol", "crlf"}).out, Not(IsEmpty()));
}

}  // namespace
}  // namespace rostermark::test

namespace rostermark::test {
namespace {

// --- Changes since an earlier save ---------------------------------------------

TEST_F(CommandTest, SinceAnEarlierSaveAddsTheChangesBelowTheReport) {
    const Result plain = Command({"--eol", "lf", save_});
    // The save is compared with itself, so each figure has the same value on both sides, the
    // tallies are zero and no unit is listed as changed.
    const Result same = Command({"--eol", "lf", "--since", save_, save_});
    ASSERT_EQ(same.status, kExitReport) << same.err;
    // The report must come first and be the same as without --since. The rest, cut off at its
    // length, is then compared in full.
    EXPECT_THAT(same.out, StartsWith(plain.out));
    EXPECT_EQ(same.out.substr(plain.out.size()),
              "\nChanges since Café, turn 0\nNow: Café, turn 0\n"
              "Prestige 800 -> 800 (0) ; army value 120 -> 120 (0)\n"
              "Killed since:  AD 0  ;  AT 0  ;  ATY 0  ;  INF 0  ;  REC 0  ;  TK 0  ;  FTR 0  ;  TB 0\n"
              "Lost since:  AD 0  ;  AT 0  ;  ATY 0  ;  INF 0  ;  REC 0  ;  TK 0  ;  FTR 0  ;  TB 0\n"
              "Outcomes: no change\nNo unit changed.\n");
}

TEST_F(CommandTest, SinceFailures) {
    writer::GameSpec other = AppGame();
    other.save.campaignFile = "OTHER.CAM";
    const fs::path otherSave = dir_.path() / "SAVE" / "OTHER.SAV";
    writer::WriteFile(otherSave, writer::SaveGameBytes(other.save));
    // The campaign file is copied under the other name so that it can be found and read. What then
    // fails is the comparison of the two campaigns, and not the opening of a missing file.
    fs::copy_file(dir_.path() / "SCENARIO" / "CAMPAIGN.CAM", dir_.path() / "SCENARIO" / "OTHER.CAM");

    const Result campaign = Command({"--since", otherSave.string(), save_});
    EXPECT_EQ(campaign.status, kExitError);
    EXPECT_THAT(campaign.err, AllOf(HasSubstr("OTHER.SAV"), HasSubstr("belongs to the campaign")));
    const Result missing = Command({"--since", (dir_.path() / "SAVE" / "NONE.SAV").string(), save_});
    EXPECT_EQ(missing.status, kExitError);
    EXPECT_THAT(missing.err, AllOf(HasSubstr("NONE.SAV"), HasSubstr("cannot open")));
    // An empty name is caught while the command line is read, hence the usage status. The two
    // cases above fail when the files are read.
    EXPECT_EQ(Command({"--since", "", save_}).status, kExitUsage);
}

// An earlier save kept away from the game folder is read with the shown
// save's; one that is further on than the shown save gives the changes all
// the same, with a warning of one line on standard error.
TEST_F(CommandTest, SinceASaveKeptElsewhereOrFurtherOn) {
    writer::SaveSpec later = AppGame().save;
    // Turn 5 against turn 0 of the shown save puts the save given as the earlier one ahead of the
    // other.
    later.currentTurn = 5;
    // The folder has no game files around it, so the earlier save's names and titles come from the
    // game of the shown save. The heading says so in its brackets.
    fs::create_directories(dir_.path() / "kept" / "old");
    const fs::path kept = dir_.path() / "kept" / "old" / "LATER.SAV";
    writer::WriteFile(kept, writer::SaveGameBytes(later));

    const Result r = Command({"--eol", "lf", "--since", kept.string(), save_});
    ASSERT_EQ(r.status, kExitReport) << r.err;
    EXPECT_THAT(r.out, HasSubstr("\nChanges since Caf\xC3\xA9, turn 5 (the earlier save is outside a game "
                                 "folder: read with this save's game files)\nNow: Caf\xC3\xA9, turn 0\n"));
    // The full text of standard error is compared, which holds the warning to one line. The status
    // asserted above is that of a report: the warning does not make the run fail.
    EXPECT_EQ(r.err, "rostermark: warning: the earlier save LATER.SAV (Caf\xC3\xA9, turn 5, 0 scenarios "
                     "finished) is further on in the campaign than GAME1.SAV (Caf\xC3\xA9, turn 0, 0 scenarios "
                     "finished): the two may be swapped\n");
    // The same bytes inside the game folder, with the two saves now in their natural order: turn 0
    // as the earlier and turn 5 as the shown one. The warning must not appear.
    const fs::path inGame = dir_.path() / "SAVE" / "LATER.SAV";
    fs::copy_file(kept, inGame);
    const Result forward = Command({"--since", save_, inGame.string()});
    EXPECT_EQ(forward.status, kExitReport);
    EXPECT_THAT(forward.err, IsEmpty());
}

}  // namespace
}  // namespace rostermark::test

namespace rostermark::test {
namespace {

// --- rostermark keep and rostermark history ----------------------------------

class ArchiveCommandTest : public CommandTest {
protected:
    // An archive path inside the temporary folder keeps these tests away from the user's own
    // archive. Nothing is there until a command makes it.
    const std::string archive_ = (dir_.path() / "archive").string();

    std::vector<fs::path> Kept() const {
        std::vector<fs::path> files;
        // The iterator below throws for a folder that does not exist, and several tests call this
        // when no save has been kept. An absent archive counts as one without snapshots.
        if (!fs::exists(archive_)) return files;
        // The files of the campaigns' folders (beside them, the archive's lock
        // and the history's index).
        for (const auto& e : fs::recursive_directory_iterator(archive_))
            if (e.is_regular_file() && e.path().parent_path() != fs::path(archive_) &&
                e.path().parent_path().filename() != ".index")
                files.push_back(e.path());
        return files;
    }
};

TEST_F(ArchiveCommandTest, KeepStoresEachSaveOnceAndSaysSo) {
    const Result first = Command({"keep", "--archive", archive_, save_});
    ASSERT_EQ(first.status, kExitReport) << first.err;
    // Asserted before the first entry is used: with no file kept, Kept()[0] would read outside the
    // list.
    ASSERT_EQ(Kept().size(), 1u);
    const std::string name = "CAMPAIGN.CAM/" + Kept()[0].filename().string();
    // The message repeats the path as it was given and names the copy by campaign folder and file
    // name, which is the path below the archive with a forward slash on each platform.
    EXPECT_EQ(first.out, save_ + ": kept as " + name + "\n");
    EXPECT_THAT(first.err, IsEmpty());

    // Keeping the same save a second time is no failure. The message changes to "already kept",
    // the name is the one from before and there is still one file.
    const Result again = Command({"keep", "--archive", archive_, save_});
    EXPECT_EQ(again.status, kExitReport);
    EXPECT_EQ(again.out, save_ + ": already kept as " + name + "\n");
    EXPECT_EQ(Kept().size(), 1u);
}

TEST_F(ArchiveCommandTest, KeepNamesABadFileAndStillKeepsTheOthers) {
    const fs::path notASave = dir_.path() / "SAVE" / "NOTES.SAV";
    writer::WriteFile(notASave, std::vector<std::uint8_t>(7, 'x'));
    const std::string missing = (dir_.path() / "SAVE" / "NONE.SAV").string();
    // The two bad files stand before the good one, so the save is kept only if the command goes on
    // after a failure.
    const Result r = Command({"keep", "--archive", archive_, notASave.string(), missing, save_});
    // One failed file is enough for the error status, although another was kept. A caller has to
    // read the messages to learn which was which.
    EXPECT_EQ(r.status, kExitError);
    EXPECT_THAT(r.out, AllOf(StartsWith(save_ + ": kept as "), Not(HasSubstr("NOTES"))));
    // One line for each bad file, in the order in which they were given, and none for the good
    // one.
    const std::vector<std::string> errors = LinesOf(r.err);
    ASSERT_EQ(errors.size(), 2u) << r.err;
    EXPECT_THAT(errors[0], AllOf(StartsWith("rostermark keep: "), HasSubstr("NOTES.SAV"),
                                 HasSubstr("not a saved game")));
    EXPECT_THAT(errors[1], AllOf(HasSubstr("NONE.SAV"), HasSubstr("cannot open")));
    EXPECT_EQ(Kept().size(), 1u);
}

TEST_F(ArchiveCommandTest, KeepAndHistoryCommandLines) {
    // keep without a file, keep with an option lacking its value, history with no save or with
    // two, and history in an unknown format are refused while the command line is read, before an
    // archive is touched.
    EXPECT_EQ(Command({"keep"}).status, kExitUsage);
    EXPECT_EQ(Command({"keep", "--archive"}).status, kExitUsage);
    EXPECT_EQ(Command({"history", "--archive", archive_}).status, kExitUsage);
    EXPECT_EQ(Command({"history", "--archive", archive_, save_, save_}).status, kExitUsage);
    EXPECT_EQ(Command({"history", "--format", "pdf", save_}).status, kExitUsage);
    // 479 and 2001 lie outside the range accepted for a picture's width, and "wide" is not a
    // number. The widths 800 and 1200 are used with success further down.
    for (const char* width : {"479", "2001", "wide"})
        EXPECT_EQ(Command({"history", "--archive", archive_, "--format", "png", "--width", width, save_}).status,
                  kExitUsage)
            << width;
    for (const char* word : {"keep", "history"}) {
        // After the word keep or history, --help gives that command's own help, with its name and
        // the archive option. The general help below just mentions the two commands.
        const Result help = Command({word, "--help"});
        EXPECT_EQ(help.status, kExitReport) << word;
        EXPECT_THAT(help.out, AllOf(HasSubstr("rostermark " + std::string(word)), HasSubstr("--archive")));
    }
    EXPECT_THAT(Command({"--help"}).out, AllOf(HasSubstr("rostermark keep"), HasSubstr("rostermark history")));
    // Nothing is kept unless asked.
    EXPECT_EQ(Command({"--eol", "lf", save_}).status, kExitReport);
    // history reads the archive and must not add the save it is asked about. The check after it
    // covers both this run and the plain report.
    EXPECT_EQ(Command({"history", "--archive", archive_, save_}).status, kExitReport);
    EXPECT_THAT(Kept(), IsEmpty());
}

TEST_F(ArchiveCommandTest, HistoryOfOneSaveSaysThatKeepingMakesItGrow) {
    const Result alone = Command({"history", "--archive", archive_, "--eol", "lf", save_});
    ASSERT_EQ(alone.status, kExitReport) << alone.err;
    // With one point there is no course to show, so the page carries kOneSaveNote. The rest of the
    // story still has the scenario's title.
    EXPECT_THAT(alone.out, AllOf(HasSubstr("Café"), HasSubstr(kOneSaveNote)));
    EXPECT_THAT(alone.err, IsEmpty());
    // The kept copy of the save itself is the same point, not a second one.
    ASSERT_EQ(Command({"keep", "--archive", archive_, save_}).status, kExitReport);
    // The page must stay the same byte for byte, note included. If the kept copy counted as a
    // point of its own, the history would have two and the note would go.
    EXPECT_EQ(Command({"history", "--archive", archive_, "--eol", "lf", save_}).out, alone.out);
}

TEST_F(ArchiveCommandTest, HistoryNamesWhatItLeavesOutAndFailsLikeTheReport) {
    ASSERT_EQ(Command({"keep", "--archive", archive_, save_}).status, kExitReport);
    // Placed in the campaign's folder under a snapshot-like name, so that history tries it. Its
    // three zero bytes are no saved game.
    const fs::path bad = Kept()[0].parent_path() / "00-s00-t00-00000000.sav";
    writer::WriteFile(bad, std::vector<std::uint8_t>(3, 0));
    const Result r = Command({"history", "--archive", archive_, "--format", "json", save_});
    // A snapshot that cannot be read does not fail the history: the page is made from the others
    // and standard error has one line about it. ElementsAre also rules out a second line.
    EXPECT_EQ(r.status, kExitReport);
    EXPECT_THAT(r.out, HasSubstr("\"format\": \"rostermark-history\""));
    EXPECT_THAT(LinesOf(r.err), testing::ElementsAre(AllOf(StartsWith("rostermark history: left out "),
                                                           HasSubstr("00-s00-t00-00000000.sav"))));

    // Losing the equipment file is another matter, because the shown save itself needs it. history
    // then stops with the same error text as the report and writes no page.
    fs::remove(dir_.path() / "equip97.eqp");
    const Result failed = Command({"history", "--archive", archive_, save_});
    EXPECT_EQ(failed.status, kExitError);
    EXPECT_THAT(failed.out, IsEmpty());
    EXPECT_THAT(failed.err, AllOf(StartsWith("Error! Check your e-file!"), HasSubstr("equip97.eqp")));
}

// The picture formats draw the charts, at the width asked for; the text
// formats are told as before.
TEST_F(ArchiveCommandTest, HistoryDrawsItsChartsInThePictureFormats) {
    ASSERT_EQ(Command({"keep", "--archive", archive_, save_}).status, kExitReport);
    const Result svg = Command({"history", "--archive", archive_, "--format", "svg", save_});
    ASSERT_EQ(svg.status, kExitReport) << svg.err;
    // 800 is the width when --width is not given. The closing tags in the texts show that the
    // titles are written as text in the picture and not drawn as outlines.
    EXPECT_THAT(svg.out, AllOf(StartsWith("<?xml"), HasSubstr("width=\"800\""), HasSubstr(">CAMPAIGN HISTORY</text>"),
                               HasSubstr(">Caf\xC3\xA9</text>"), HasSubstr(">Prestige and army value</text>"),
                               HasSubstr(">Losses by category</text>")));
    EXPECT_THAT(svg.err, IsEmpty());
    const Result wide = Command({"history", "--archive", archive_, "--format", "svg", "--width", "1200", save_});
    EXPECT_THAT(wide.out, HasSubstr("width=\"1200\""));
    const Result png = Command({"history", "--archive", archive_, "--format", "png", save_});
    ASSERT_EQ(png.status, kExitReport) << png.err;
    // The first eight bytes are the PNG signature. It holds both a CR LF and a lone LF, so it
    // would also show whether line ends had been changed on the way out.
    EXPECT_EQ(png.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_THAT(Command({"history", "--archive", archive_, "--format", "markdown", save_}).out,
                Not(HasSubstr("<svg")));
}

// Two snapshots that could equally be the run's point before the saved game
// (as far on, with as much fighting since): the history takes the same one
// whatever their files are named.
TEST_F(ArchiveCommandTest, HistoryFollowsTheSnapshotsContentsNotTheirNames) {
    const fs::path folder = fs::path(save_).parent_path();
    // The two saves are alike but for their prestige, 500 and 600, so turn and scenario give no
    // reason to prefer one. Only the contents can decide.
    for (const auto& [name, prestige] : {std::pair{"A.SAV", 500}, std::pair{"B.SAV", 600}}) {
        writer::GameSpec earlier = AppGame();
        earlier.save.currentTurn = 5;
        earlier.save.currentPrestige = static_cast<std::uint16_t>(prestige);
        writer::WriteFile(folder / name, writer::SaveGameBytes(earlier.save));
    }
    writer::GameSpec later = AppGame();
    // The shown save is one scenario further on with one outcome in its tally, so either of the
    // two can be the point before it.
    later.save.scenarioIndex = 1;
    later.save.bvTally = 1;
    later.save.currentTurn = 2;
    const std::string laterSave = (folder / "LATER.SAV").string();
    writer::WriteFile(laterSave, writer::SaveGameBytes(later.save));
    const Result kept =
        Command({"keep", "--archive", archive_, (folder / "A.SAV").string(), (folder / "B.SAV").string()});
    ASSERT_EQ(kept.status, kExitReport) << kept.err;
    const Result history = Command({"history", "--archive", archive_, "--eol", "lf", laterSave});
    ASSERT_EQ(history.status, kExitReport) << history.err;
    // Two saves for three candidates: the shown one and just one of the pair. The other is left
    // out of the run.
    EXPECT_THAT(history.out, HasSubstr("2 scenarios, 2 saves"));

    // The two files' names the other way round.
    std::vector<fs::path> files = Kept();
    ASSERT_EQ(files.size(), 2u);
    // The names are swapped by way of a third one, since renaming straight onto the second file
    // would replace it and lose its contents.
    fs::rename(files[0], files[0].string() + ".was");
    fs::rename(files[1], files[0]);
    fs::rename(files[0].string() + ".was", files[1]);
    const Result swapped = Command({"history", "--archive", archive_, "--eol", "lf", laterSave});
    ASSERT_EQ(swapped.status, kExitReport) << swapped.err;
    EXPECT_EQ(swapped.out, history.out);
}

// --- The history asked again: its page kept beside the index ----------------

std::string FileText(const fs::path& file) {
    // Binary, so that on Windows a CR LF in a page is not read as a single LF. The bytes are
    // compared and written back by the tests.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The saved game a scenario on from AppGame's.
writer::SaveSpec LaterSave(int turn = 2) {
    // Scenario index and tally move on together: one scenario further, one outcome. The turn is a
    // parameter so that a test can play the same save on, from turn 2 to turn 7 below.
    writer::SaveSpec later = AppGame().save;
    later.scenarioIndex = 1;
    later.bvTally = 1;
    later.currentTurn = static_cast<std::uint16_t>(turn);
    return later;
}

// GAME1.SAV a scenario on, with two earlier saves of its run kept, and the
// history's page as the command asks for it.
class KeptPageTest : public ArchiveCommandTest {
protected:
    void SetUp() override {
        // GAME1.SAV is overwritten before anything is kept, so the archive has no copy of the turn
        // 0 save that CommandTest wrote.
        writer::WriteFile(save_, writer::SaveGameBytes(LaterSave()));
        const fs::path folder = fs::path(save_).parent_path();
        for (int turn : {1, 3}) {
            writer::GameSpec earlier = AppGame();
            earlier.save.currentTurn = static_cast<std::uint16_t>(turn);
            // Turn 1 gets prestige 501 and turn 3 gets 503. The saves differ in more than the
            // turn, so one lost or mixed up changes the page.
            earlier.save.currentPrestige = static_cast<std::uint16_t>(500 + turn);
            const fs::path file = folder / ("T" + std::to_string(turn) + ".SAV");
            writer::WriteFile(file, writer::SaveGameBytes(earlier.save));
            ASSERT_EQ(Command({"keep", "--archive", archive_, file.string()}).status, kExitReport);
        }
        // The shown save is kept as well, which makes three snapshots in the archive. An assertion
        // that fails here ends SetUp, and GoogleTest then does not run the test's body.
        ASSERT_EQ(Command({"keep", "--archive", archive_, save_}).status, kExitReport);
    }

    RunRequest Asked(Format format = Format::Markdown) const {
        RunRequest request;
        request.save = SaveInput::OnDisk(save_);
        request.archive = archive_;
        request.page = Page::History;
        request.format = format;
        // The options are given by position, the first four on and the last off. A change in the
        // order of the fields of Options would silently ask for another page.
        request.options = {true, true, true, true, false};
        // The request holds a pointer to the fixture's decoder and must not be used after the
        // fixture is gone.
        request.names = &decode_;
        return request;
    }
    // The page as it goes out, kept or made now.
    static std::string Written(const HistoryPage& page, std::string_view eol) {
        // A kept page is stored with its line ends in place, so it is taken as it is. One made now
        // has its lines still apart, or is a picture's bytes, to which eol does not apply.
        if (page.kept) return std::string(page.kept->written);
        if (!page.output.isText()) return {page.output.bytes.begin(), page.output.bytes.end()};
        return JoinLines(page.output.lines, std::string(eol));
    }
    // The page told from the snapshots, nothing kept used.
    std::string Fresh(const RunRequest& request, std::string_view eol) const {
        // RunPage and PageOutput are called directly, past HistoryPageOf and its kept pages. That
        // makes the result an independent reference.
        const RunOutcome outcome = RunPage(request);
        EXPECT_NE(outcome.kind, RunOutcome::Kind::Error) << outcome.detail;
        const ReportOutput output = PageOutput(outcome, Page::History, {request.format, request.options}, &decode_);
        if (!output.isText()) return {output.bytes.begin(), output.bytes.end()};
        return JoinLines(output.lines, std::string(eol));
    }
    std::vector<fs::path> KeptSnapshots() const {
        std::vector<fs::path> kept = Kept();
        // A directory is read in no set order. Sorting makes the first snapshot the same file from
        // one call to the next, as long as the set of files does not change.
        std::ranges::sort(kept);
        return kept;
    }

    const TextDecoder decode_{"windows-1252"};
};

// The second history is the page kept, byte for byte the one the snapshots
// tell, in every format; each format, options and line end has its own.
TEST_F(KeptPageTest, SecondHistoryIsThePageKept) {
    for (Format format : {Format::Markdown, Format::Json, Format::Csv, Format::Html, Format::Png}) {
        SCOPED_TRACE(std::string(FormatOf(format).name));
        for (std::string_view eol : {"\n", "\r\n"}) {
            const HistoryPage first = HistoryPageOf(Asked(format), eol, true);
            ASSERT_THAT(first.detail, IsEmpty());
            // The second line end also has to start without a page. If LF and CR LF shared one
            // file, this would find the page kept a moment earlier in the loop.
            EXPECT_FALSE(first.kept);
            ASSERT_TRUE(fs::exists(KeptPageFile(Asked(format), eol)));
            const HistoryPage second = HistoryPageOf(Asked(format), eol, true);
            ASSERT_TRUE(second.kept);
            // Compared with the snapshots' own telling and with the first page: the first shows
            // that the kept page is right, the second that storing it changed nothing.
            EXPECT_EQ(Written(second, eol), Fresh(Asked(format), eol));
            EXPECT_EQ(Written(second, eol), Written(first, eol));
        }
    }
    RunRequest fewer = Asked();
    fewer.options.Nation = false;
    // One option less gives another file name, and the request then finds no page although the
    // fuller one is kept.
    EXPECT_NE(KeptPageFile(fewer, "\n"), KeptPageFile(Asked(), "\n"));
    EXPECT_FALSE(HistoryPageOf(fewer, "\n", true).kept);
    // Without keeping (a terminal), nothing is taken or kept.
    fs::remove_all(fs::path(archive_) / ".index");
    // The index folder was removed just before, so a page file found after this call could only
    // have been written by it.
    EXPECT_FALSE(HistoryPageOf(Asked(), "\n", false).kept);
    EXPECT_FALSE(fs::exists(KeptPageFile(Asked(), "\n")));
}

// Whatever became of the page or of what it was made from, the history is
// the one the snapshots tell now, and the page is made anew.
TEST_F(KeptPageTest, StaleOrDamagedPageIsNeverTaken) {
    const fs::path page = KeptPageFile(Asked(), "\n");
    const fs::path folder = fs::path(save_).parent_path();
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes are applied one after another to the same archive and each starts from what the
    // earlier ones left. An entry added or moved must still leave a readable save and at least one
    // snapshot for those that follow.
    const std::vector<Change> changes = {
        {"the page deleted", [&] { fs::remove(page); }},
        {"the page cut by half",
         [&] {
             const std::string bytes = FileText(page);
             writer::WriteFile(page, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
         }},
        {"the page garbage",
         [&] {
             std::vector<std::uint8_t> junk(FileText(page).size());
             // A fixed pattern of the same length as the page, so the file's size cannot give it
             // away and a failure repeats in the same way.
             for (std::size_t k = 0; k < junk.size(); ++k) junk[k] = static_cast<std::uint8_t>(k * 131 + 7);
             writer::WriteFile(page, junk);
         }},
        {"a byte of the page changed",
         [&] {
             std::string bytes = FileText(page);
             // One bit of one byte near the end is flipped and the length stays the same. A check
             // of the size or of the beginning alone would miss it.
             bytes[bytes.size() - 40] ^= 0x20;
             writer::WriteFile(page, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
         }},
        {"another request's page in its place",
         [&] {
             // The JSON page is whole and undamaged but answers another request, so it has to be
             // told from the right one by more than its soundness. The loop below makes sure that
             // it exists.
             const std::string json = FileText(KeptPageFile(Asked(Format::Json), "\n"));
             writer::WriteFile(page, std::vector<std::uint8_t>(json.begin(), json.end()));
         }},
        {"a snapshot kept",
         [&] {
             writer::GameSpec earlier = AppGame();
             earlier.save.currentTurn = 2;
             const fs::path file = folder / "T2.SAV";
             writer::WriteFile(file, writer::SaveGameBytes(earlier.save));
             ASSERT_EQ(Command({"keep", "--archive", archive_, file.string()}).status, kExitReport);
         }},
        {"a snapshot gone", [&] { fs::remove(KeptSnapshots()[0]); }},
        {"a snapshot's bytes replaced",
         [&] {
             writer::GameSpec other = AppGame();
             other.save.currentTurn = 4;
             other.save.currentPrestige = 444;
             writer::WriteFile(KeptSnapshots()[0], writer::SaveGameBytes(other.save));
         }},
        {"a snapshot only touched",
         [&] {
             const fs::path s = KeptSnapshots()[0];
             // The contents stay the same and the time moves on by five seconds, enough to show on
             // file systems with coarse times. The page is made anew, and the story in it is the
             // old one.
             fs::last_write_time(s, fs::last_write_time(s) + std::chrono::seconds(5));
         }},
        {"the saved game played on",
         [&] {
             writer::WriteFile(save_, writer::SaveGameBytes(LaterSave(7)));
         }},
        {"a game file changed",
         [&] {
             // The saved game's bytes as they were.
             const std::string save = FileText(save_);
             writer::GameSpec game = AppGame();
             for (std::string& name : game.equipNames)
                 if (!name.empty()) name[0] = name[0] == 'Q' ? 'R' : 'Q';
             writer::WriteGameFolder(dir_.path(), game);
             writer::WriteFile(save_, std::vector<std::uint8_t>(save.begin(), save.end()));
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_THAT(HistoryPageOf(Asked(Format::Json), "\n", true).detail, IsEmpty());
        // The result is not checked, because the page may be made here or still be there from the
        // round before. The next call must find it kept in both cases.
        HistoryPageOf(Asked(), "\n", true);
        ASSERT_TRUE(HistoryPageOf(Asked(), "\n", true).kept);
        const std::string before = Written(HistoryPageOf(Asked(), "\n", true), "\n");
        change.apply();
        const HistoryPage after = HistoryPageOf(Asked(), "\n", true);
        ASSERT_THAT(after.detail, IsEmpty());
        // The page must be refused right after the change, even where the history it tells would
        // still be correct.
        EXPECT_FALSE(after.kept);
        const std::string fresh = Fresh(Asked(), "\n");
        EXPECT_EQ(Written(after, "\n"), fresh);
        // Made anew: taken the next time, and still the same.
        const HistoryPage again = HistoryPageOf(Asked(), "\n", true);
        EXPECT_TRUE(again.kept);
        EXPECT_EQ(Written(again, "\n"), fresh);
        // What the page alone lost, or a file only touched, tells the history of before.
        const bool same = std::string_view(change.what).find("page") != std::string_view::npos ||
                          std::string_view(change.what).ends_with("touched");
        // Guards against changes that change nothing: where the snapshots, the save or a game file
        // differ, the history must differ too. Whether it should is read from the description's
        // words, so a new entry has to mention "page" or end in "touched" exactly when its history
        // stays the same.
        EXPECT_EQ(fresh == before, same);
    }
}

// The window and the command asking at once: every page is the whole one,
// and the page left is whole, with no writer's file behind.
TEST_F(KeptPageTest, TwoWritersAtOnce) {
    const std::string whole = Fresh(Asked(), "\n");
    // One slot per thread, each written by its own thread and read after the join, so no lock is
    // needed. An empty string means that no wrong page was seen.
    std::vector<std::string> wrong(2);
    std::vector<std::thread> writers;
    for (std::size_t w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            for (int round = 0; round < 8; ++round) {
                // Rounds 2 and 5 of the eight delete the page first, so the threads meet both a
                // page that is there and one that has to be made.
                if (round % 3 == 2) {
                    std::error_code ec;
                    // The error code is ignored: the other thread may have removed the file
                    // already, and without ec that could throw out of the thread and end the
                    // program.
                    fs::remove(KeptPageFile(Asked(), "\n"), ec);
                }
                const HistoryPage page = HistoryPageOf(Asked(), "\n", true);
                if (Written(page, "\n") != whole) wrong[w] = Written(page, "\n");
            }
        });
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(wrong[0], "");
    EXPECT_EQ(wrong[1], "");
    const HistoryPage after = HistoryPageOf(Asked(), "\n", true);
    EXPECT_EQ(Written(after, "\n"), whole);
    // A name with ".writing" in it would be a writer's unfinished file left behind.
    for (const auto& e : fs::directory_iterator(fs::path(archive_) / ".index"))
        EXPECT_THAT(e.path().filename().string(), Not(HasSubstr(".writing"))) << e.path();
}

// An archive whose index folder cannot be written still gets its history,
// made each time.
TEST_F(KeptPageTest, UnwritableIndexFolderStillGetsItsHistory) {
    // A plain file takes the name of the index folder, so no page can be put below it. This works
    // the same for a user whom permissions would not stop.
    writer::WriteFile(fs::path(archive_) / ".index", std::vector<std::uint8_t>(4, 'x'));
    for (int round = 0; round < 2; ++round) {
        const HistoryPage page = HistoryPageOf(Asked(), "\n", true);
        ASSERT_THAT(page.detail, IsEmpty());
        // The second round shows that the first stored nothing, and that a page which cannot be
        // kept is neither an error nor a reason for a poorer page.
        EXPECT_FALSE(page.kept);
        EXPECT_EQ(Written(page, "\n"), Fresh(Asked(), "\n"));
    }
}

TEST_F(ArchiveCommandTest, AnEmptyArchiveFolderIsAUsageError) {
    // The three commands share the check: an empty folder name is refused before anything is read
    // or kept, and must not be taken for the current folder.
    for (const char* word : {"keep", "history", "map"}) {
        const Result r = Command({word, "--archive", "", save_});
        EXPECT_EQ(r.status, kExitUsage) << word;
        EXPECT_THAT(r.err, AllOf(HasSubstr("DIR must name a folder"), HasSubstr("--help"))) << word;
        EXPECT_THAT(r.out, IsEmpty()) << word;
    }
    EXPECT_THAT(Kept(), IsEmpty());
}

#ifndef _WIN32
// With no home folder in the environment, keep and history alike need
// --archive: neither reads nor writes an archive in the current folder.
TEST_F(ArchiveCommandTest, WithoutAHomeFolderKeepAndHistoryNeedAnArchive) {
    // The temporary folder itself serves as the archive, so it now has a campaign folder with a
    // snapshot. A command that fell back on the current folder would find it there and succeed.
    ASSERT_EQ(Command({"keep", "--archive", dir_.path().string(), save_}).status, kExitReport);
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The values are copied because the pointers from getenv need not stay valid once the
    // environment changes. The pointers themselves are still compared with null later, to tell an
    // unset variable from an empty one.
    const std::string savedData = data != nullptr ? data : "", savedHome = home != nullptr ? home : "";
    const fs::path was = fs::current_path();
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // Environment and current folder belong to the whole process. They are put back right after
    // the two runs and before the checks, so that later tests find them as they were.
    fs::current_path(dir_.path());  // where the kept copy's campaign folder is
    const Result keep = Command({"keep", save_});
    const Result history = Command({"history", save_});
    fs::current_path(was);
    if (data != nullptr) ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    if (home != nullptr) ::setenv("HOME", savedHome.c_str(), 1);
    for (const Result& r : {keep, history}) {
        EXPECT_EQ(r.status, kExitUsage);
        EXPECT_THAT(r.err, HasSubstr("no home folder for the archive; give --archive DIR"));
        EXPECT_THAT(r.out, IsEmpty());
    }
}
#endif

TEST_F(ArchiveCommandTest, ASaveNamedLikeAWordIsGivenWithItsFolder) {
    const fs::path named = dir_.path() / "SAVE" / "history";
    fs::copy_file(save_, named);
    // The name "history" alone as the first word would be taken for the command. With its folder
    // in front it is a path, and the report must equal that of the save it was copied from.
    const Result r = Command({"--eol", "lf", (named.parent_path() / "." / "history").string()});
    EXPECT_EQ(r.status, kExitReport) << r.err;
    EXPECT_EQ(r.out, Command({"--eol", "lf", save_}).out);
}

// A picture whose texts have characters no font can draw is still written
// (exit status 0), and standard error says which, once for each kind of text:
// the units' names hold three such characters, one of them twice, and the
// scenarios' titles one; Chinese letters have their font. Other formats say
// nothing of it.
TEST(Command, SaysOnceWhichCharactersAPictureCannotDraw) {
    TempDir dir;
    writer::GameSpec game = AppGame();
    // The two names hold U+E000 twice and U+E001 and U+12000 once each: three different
    // characters, which is the number the message gives.
    game.save.names2 = {{"\xEE\x80\x80 Tiger \xEE\x80\x81"},          // U+E000, U+E001: private use
                        {"\xF0\x92\x80\x80 \xE5\x9D\xA6\xEE\x80\x80"}};  // cuneiform, Chinese, U+E000
    // The second unit is a copy of the first with name index 1, so both names are in use and
    // appear in the picture.
    game.save.units.push_back(game.save.units[0]);
    game.save.units.back().nameIndex = 1;
    // U+E002 is in the title of this scenario and in that of the next one, yet it is counted once,
    // since both are scenario titles.
    game.save.scenarioNames = {{0, "Kursk \xEE\x80\x82"}};
    game.scenarioTexts = {{"OREL.txt", "Orel \xEE\x80\x82\r\n"}};  // the next scenario's title, on the map too
    const std::string save = writer::WriteGameFolder(dir.path(), game).string();
    for (const char* format : {"png", "svg"}) {
        const Result r = Command({"--name", "--encoding", "utf-8", "--format", format, save});
        EXPECT_EQ(r.status, kExitReport) << format;
        EXPECT_THAT(r.out, testing::Not(IsEmpty())) << format;
        // Standard error is compared in full: one line for each kind of text, characters in
        // ascending order, and the word characters in the singular for a count of one. The Chinese
        // letter is not listed.
        EXPECT_EQ(r.err,
                  "rostermark: 3 characters of unit names cannot be drawn: U+E000, U+E001, U+12000\n"
                  "rostermark: 1 character of scenario titles cannot be drawn: U+E002\n")
            << format;
    }
    // Markdown passes the characters on as text, so the same save gives no message.
    EXPECT_THAT(Command({"--name", "--encoding", "utf-8", "--format", "markdown", save}).err, IsEmpty());
    const Result map = Command({"map", "--encoding", "utf-8", "--format", "png", save});
    EXPECT_EQ(map.status, kExitReport);
    // The map names its own command in front and reports the titles alone, without a line about
    // the units' names.
    EXPECT_EQ(map.err, "rostermark map: 1 character of scenario titles cannot be drawn: U+E002\n");
}

}  // namespace
}  // namespace rostermark::test

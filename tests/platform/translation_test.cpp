/*
 * Builds small gettext catalogues in memory and checks how they are read, looked up, put in use
 * and found on disk. MoBuilder writes the bytes, MessageCatalog::FromBytes reads them, and
 * UseCatalog makes the result the one that Tr, TrC, TrN and GameError::Translated consult. That
 * catalogue is shared by the whole program, so a test that sets one ends with UseCatalog(nullptr);
 * otherwise later tests would start in Russian instead of English. The last tests cover plural
 * rules, the filling of placeholders, and the way from environment variables through language
 * codes to a catalogue's folder.
 */
#include "platform/translation.hpp"

#include "platform/error.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.hpp"

namespace rostermark {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// A compiled catalogue as msgfmt lays it out: head, the table of originals,
// the table of translations, then the texts, each closed by a NUL.
struct MoBuilder {
    // Written in the order of the Add calls and not sorted: Russian() puts "Untranslated" after
    // "map arrow", so lookups must not count on sorted input.
    std::vector<std::pair<std::string, std::string>> entries;  // original, translation
    bool bigEndian = false;

    MoBuilder& Add(std::string original, std::string translation) {
        entries.emplace_back(std::move(original), std::move(translation));
        return *this;
    }
    // The entry with the empty original holds the catalogue's own fields, such as its language and
    // plural rule.
    MoBuilder& Header(const std::string& fields) { return Add("", fields); }

    // Offsets are worked out before anything is written. With two entries the originals' table is
    // at 28, the translations' at 44 and the texts begin at 60.
    std::string Bytes() const {
        std::string out;
        auto word = [&](std::uint32_t v) {
            for (int k = 0; k < 4; ++k) {
                // Little-endian shifts run 0, 8, 16, 24 and big-endian ones 24, 16, 8, 0, so the
                // same words come out in either byte order.
                const int shift = bigEndian ? 24 - 8 * k : 8 * k;
                out += static_cast<char>((v >> shift) & 0xff);
            }
        };
        const auto count = static_cast<std::uint32_t>(entries.size());
        // 28 is the size of the seven words written below; a table row takes 8 bytes, a length and
        // an offset.
        const std::uint32_t originals = 28, translations = originals + 8 * count;
        std::uint32_t text = translations + 8 * count;
        // The magic number goes through word() like the rest, so its byte order tells the reader
        // how to take every other word.
        word(0x950412de);
        word(0);
        word(count);
        word(originals);
        word(translations);
        // A hash table of no entries: its size is 0, and the offset after it merely points to
        // where the texts start.
        word(0);
        word(text);
        std::string texts;
        // Rows go to `out` while the texts gather apart in `texts`; the two are joined only at the
        // end, when both tables are complete.
        for (int table = 0; table < 2; ++table)
            for (const auto& e : entries) {
                const std::string& s = table == 0 ? e.first : e.second;
                word(static_cast<std::uint32_t>(s.size()));
                // Must be taken before the text is appended, as the present length of `texts` is
                // where this text will start. The length written before it leaves out the closing
                // NUL.
                word(text + static_cast<std::uint32_t>(texts.size()));
                texts += s;
                texts += '\0';
            }
        return out + texts;
    }
};

// Plural forms as a catalogue joins them: by NULs.
std::string Forms(std::initializer_list<std::string> forms) {
    std::string joined;
    // The separator is put in only once `joined` holds something, so the first form given must not
    // be empty.
    for (const std::string& f : forms) joined += (joined.empty() ? "" : std::string(1, '\0')) + f;
    return joined;
}

// Three forms: 1, 21 and 101 take form 0; 2 to 4 and 22 to 24 take form 1; the rest, 11 to 14
// among them, take form 2.
constexpr const char* kRussianForms =
    "Language: ru\nPlural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
    "(n%100<10 || n%100>=20) ? 1 : 2);\n";

MessageCatalog Russian() {
    // A context is joined to its text by the byte 4, and a plural entry holds singular and plural
    // as one original with a NUL between. The entry with an empty translation stands for a text
    // not yet translated.
    return MessageCatalog::FromBytes(MoBuilder{}
                                         .Header(kRussianForms)
                                         .Add("Core units", "Основные части")
                                         .Add("map arrow\x04" "Loss", "Поражение")
                                         .Add(Forms({"{count} unit", "{count} units"}),
                                              Forms({"{count} часть", "{count} части", "{count} частей"}))
                                         .Add("Untranslated", "")
                                         .Bytes());
}

TEST(MessageCatalog, FindsTextsContextsAndPluralForms) {
    // The same entries in both byte orders must read alike.
    for (const bool big : {false, true}) {
        MoBuilder b;
        b.bigEndian = big;
        b.Header(kRussianForms).Add("Core units", "Основные части");
        const MessageCatalog c = MessageCatalog::FromBytes(b.Bytes());
        ASSERT_NE(c.Find("Core units"), nullptr) << "big-endian " << big;
        EXPECT_EQ(*c.Find("Core units"), "Основные части");
        EXPECT_EQ(c.language(), "ru");
    }
    const MessageCatalog c = Russian();
    EXPECT_EQ(c.Find("Loss"), nullptr);  // only in its context
    EXPECT_EQ(*c.Find("Loss", "map arrow"), "Поражение");
    // An empty translation counts as none, so that the caller shows the English text and not a
    // blank.
    EXPECT_EQ(c.Find("Untranslated"), nullptr);
    EXPECT_EQ(c.Find("Missing"), nullptr);
    struct Case { std::size_t n; const char* form; };
    // 11 and 12 are the telling cases: 11 ends in 1 but 11 % 100 is 11, and 12 ends in 2 but 12 %
    // 100 lies between 10 and 19, so both fall through to form 2.
    for (const Case k : {Case{1, "{count} часть"}, Case{21, "{count} часть"}, Case{11, "{count} частей"},
                         Case{2, "{count} части"}, Case{24, "{count} части"}, Case{12, "{count} частей"},
                         Case{5, "{count} частей"}, Case{0, "{count} частей"}, Case{101, "{count} часть"}}) {
        // The singular alone is the key, although the stored original also holds the plural.
        ASSERT_NE(c.FindPlural("{count} unit", k.n), nullptr) << k.n;
        EXPECT_EQ(*c.FindPlural("{count} unit", k.n), k.form) << k.n;
    }
}

TEST(MessageCatalog, TheCatalogInUseTranslatesAndEnglishIsTheFallback) {
    UseCatalog(std::make_shared<const MessageCatalog>(Russian()));
    EXPECT_EQ(Tr("Core units"), "Основные части");
    EXPECT_EQ(Tr("Not in it"), "Not in it");
    EXPECT_EQ(TrC("map arrow", "Loss"), "Поражение");
    EXPECT_EQ(TrN("{count} unit", "{count} units", 3), "{count} части");
    // With no entry the English rule picks between the two arguments, even while a Russian
    // catalogue is in use.
    EXPECT_EQ(TrN("{count} thing", "{count} things", 3), "{count} things");
    UseCatalog(nullptr);
    EXPECT_EQ(Tr("Core units"), "Core units");
    EXPECT_EQ(TrN("{count} unit", "{count} units", 1), "{count} unit");
    EXPECT_EQ(TrN("{count} unit", "{count} units", 0), "{count} units");
}

TEST(MessageCatalog, RefusesWhatIsNotAWholeCatalogue) {
    const std::string good = MoBuilder{}.Header(kRussianForms).Add("a", "b").Bytes();
    struct Case { std::string bytes; const char* says; };
    std::string badMagic = good;
    badMagic[0] = 'x';
    std::string textOutside = good;
    // The second row starts at 36, its offset is at 40 to 43, and 43 is the highest byte in
    // little-endian order.
    textOutside[28 + 8 + 7] = '\x7f';  // the second original's offset, far past the end
    std::string tableOutside = good;
    // Changes the low byte of the table's offset from 28 to 240, past the end of this 196-byte
    // catalogue.
    tableOutside[12] = '\xf0';  // the table of originals
    std::string hugeCount = good;
    // The count becomes 0x40000002. Times 8 that is 0x200000010, which cut to 32 bits is 16, the
    // size of the true table, so the bounds check has to be done in wider arithmetic.
    hugeCount[11] = '\x40';
    std::string revision = good;
    // Bytes 6 and 7 are the upper half of the revision word, which holds the major revision.
    revision[6] = 2;
    const std::string unclosed = good.substr(0, good.size() - 1);  // the last text's NUL cut off
    // The oversized case is all zeros and would also fail on its magic number; expecting "larger
    // than" fixes that the size is checked first.
    for (const Case& k : {Case{"", "too short"}, Case{good.substr(0, 20), "too short"},
                          Case{badMagic, "not a compiled catalogue"}, Case{textOutside, "a text outside"},
                          Case{tableOutside, "a table outside"}, Case{hugeCount, "a table outside"},
                          Case{revision, "revision"}, Case{unclosed, "a text outside"},
                          Case{std::string(kMaxCatalogSize + 1, '\0'), "larger than"}}) {
        EXPECT_THAT([&] { (void)MessageCatalog::FromBytes(k.bytes); },
                    ThrowsMessage<std::runtime_error>(HasSubstr(k.says)))
            << k.says;
    }
    // The plural rule is parsed while loading, so a broken one fails here and not at the first
    // plural looked up.
    const std::string badRule = MoBuilder{}.Header("Plural-Forms: nplurals=2; plural=n ? ;\n").Bytes();
    EXPECT_THROW((void)MessageCatalog::FromBytes(badRule), std::runtime_error);
}

// A problem told as a message says itself in English, and in the language in
// use where a front end asks; values are put in once, never read again.
TEST(MessageCatalog, AProblemToldAsAMessageIsTranslatedWhereItIsShown) {
    // In use while the errors are made, to show that what() is English even then.
    UseCatalog(std::make_shared<const MessageCatalog>(
        MessageCatalog::FromBytes(MoBuilder{}.Header(kRussianForms).Add("cannot open: {reason}", "не открыть: {reason}").Bytes())));
    // The value itself contains {reason}; a second pass of filling would replace it again.
    const GameError said("GAME1.SAV", Said{"cannot open: {reason}", {{"reason", "no {reason} here"}}});
    const GameError plain("GAME1.SAV", "cannot open: gone");
    UseCatalog(nullptr);
    EXPECT_STREQ(said.what(), "GAME1.SAV: cannot open: no {reason} here");
    EXPECT_EQ(said.problem(), "cannot open: no {reason} here");
    EXPECT_EQ(said.Translated(), said.what());  // English without a catalogue
    UseCatalog(std::make_shared<const MessageCatalog>(
        MessageCatalog::FromBytes(MoBuilder{}.Header(kRussianForms).Add("cannot open: {reason}", "не открыть: {reason}").Bytes())));
    EXPECT_EQ(said.Translated(), "GAME1.SAV: не открыть: no {reason} here");
    EXPECT_EQ(plain.Translated(), "GAME1.SAV: cannot open: gone");
    EXPECT_EQ(GameError("", Said{"cannot open: {reason}", {{"reason", "x"}}}).Translated(), "не открыть: x");
    UseCatalog(nullptr);
}

// The system's reason inside a message speaks the language in use where the
// catalogue knows it; one it does not know, and any other value, stay as given.
TEST(MessageCatalog, TheSystemsReasonIsSaidInTheLanguageInUse) {
    UseCatalog(std::make_shared<const MessageCatalog>(MessageCatalog::FromBytes(
        MoBuilder{}
            .Header(kRussianForms)
            .Add("cannot open: {reason}", "не открыть: {reason}")
            .Add("{file} of {reason}", "{file} из {reason}")
            .Add("No such file or directory", "Нет такого файла или папки")
            .Bytes())));
    const GameError missing("GAME1.SAV", Said{"cannot open: {reason}", {{"reason", "No such file or directory"}}});
    EXPECT_EQ(missing.Translated(), "GAME1.SAV: не открыть: Нет такого файла или папки");
    EXPECT_STREQ(missing.what(), "GAME1.SAV: cannot open: No such file or directory");
    const GameError unknown("GAME1.SAV", Said{"cannot open: {reason}", {{"reason", "Stale file handle"}}});
    EXPECT_EQ(unknown.Translated(), "GAME1.SAV: не открыть: Stale file handle");
    // The same known text under the name "file" stays English: only the value named "reason" is
    // looked up.
    const GameError other("", Said{"{file} of {reason}", {{"file", "No such file or directory"}, {"reason", "x"}}});
    EXPECT_EQ(other.Translated(), "No such file or directory из x");
    UseCatalog(nullptr);
}

TEST(MessageCatalog, AWrappedProblemAndAPlaceToldInWordsSpeakTheLanguageInUse) {
    const GameError inner("A.SAV @0x10", Said{"file ends after {got} of {wanted} bytes", {{"got", "3"}, {"wanted", "9"}}});
    const GameError plainInner("A.SAV", "odd bytes");
    const Said outer{"not a saved game of this game ({reason})", {}};
    // The inner error's problem fills {reason} without its place, "A.SAV @0x10". Its pattern and
    // values are kept as well, so that it can be translated later on its own.
    const GameError wrapped("A.SAV", outer, "reason", inner);
    const GameError wrappedPlain("A.SAV", outer, "reason", plainInner);
    EXPECT_STREQ(wrapped.what(), "A.SAV: not a saved game of this game (file ends after 3 of 9 bytes)");
    EXPECT_EQ(wrapped.Translated(), wrapped.what());
    UseCatalog(std::make_shared<const MessageCatalog>(MessageCatalog::FromBytes(
        MoBuilder{}
            .Header(kRussianForms)
            .Add("not a saved game of this game ({reason})", "не сохранение ({reason})")
            .Add("file ends after {got} of {wanted} bytes", "конец после {got} из {wanted}")
            .Add("unit {slot}", "часть {slot}")
            .Bytes())));
    EXPECT_EQ(wrapped.Translated(), "A.SAV: не сохранение (конец после 3 из 9)");
    // An inner error made from plain text has no pattern to look up and stays as it is inside the
    // translated outer one.
    EXPECT_EQ(wrappedPlain.Translated(), "A.SAV: не сохранение (odd bytes)");
    // A part of the game named in words where a file would be is said in the language too.
    const GameError unit(Said{"unit {slot}", {{"slot", "4"}}},
                         Said{"file ends after {got} of {wanted} bytes", {{"got", "1"}, {"wanted", "2"}}});
    EXPECT_STREQ(unit.what(), "unit 4: file ends after 1 of 2 bytes");
    EXPECT_EQ(unit.where(), "unit 4");
    EXPECT_EQ(unit.Translated(), "часть 4: конец после 1 из 2");
    // A copy, as a rethrow makes, says the same.
    const GameError copy = wrapped;
    EXPECT_EQ(copy.Translated(), wrapped.Translated());
    EXPECT_STREQ(copy.what(), "A.SAV: not a saved game of this game (file ends after 3 of 9 bytes)");
    UseCatalog(nullptr);
}

TEST(PluralRule, ReadsTheRulesOfOurLanguages) {
    const PluralRule english;
    const PluralRule chinese("0");
    const PluralRule french("n > 1");
    const PluralRule polish("(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)");
    struct Case { unsigned long n, english, chinese, french, polish; };
    for (const Case k : {Case{0, 1, 0, 0, 2}, Case{1, 0, 0, 0, 0}, Case{2, 1, 0, 1, 1}, Case{4, 1, 0, 1, 1},
                         Case{5, 1, 0, 1, 2}, Case{12, 1, 0, 1, 2}, Case{21, 1, 0, 1, 2}, Case{22, 1, 0, 1, 1},
                         Case{112, 1, 0, 1, 2}, Case{1000000, 1, 0, 1, 2}}) {
        EXPECT_EQ(english.FormOf(k.n), k.english) << k.n;
        EXPECT_EQ(chinese.FormOf(k.n), k.chinese) << k.n;
        EXPECT_EQ(french.FormOf(k.n), k.french) << k.n;
        EXPECT_EQ(polish.FormOf(k.n), k.polish) << k.n;
    }
    // Division and remainder by zero give 0 instead of a crash. For n = 3 the terms are 1 + 0 - 2
    // + 1 + 1 + 0 + 0 = 1, and the running sum dips below zero on the way.
    EXPECT_EQ(PluralRule("!(n % 0) + 7 / 0 - 1 * 2 + (n <= 3) + (n >= 3) + (n != 3) + (n < 3)").FormOf(3), 1u);
    for (const char* bad : {"", "n +", "(n", "n ? 1", "m", "n == 1 junk", "99999999999 > n"})
        EXPECT_THROW(PluralRule{bad}, std::runtime_error) << bad;
    // Both expressions are well formed and are refused for their nesting or length alone.
    EXPECT_THROW(PluralRule(std::string(60, '(') + "n" + std::string(60, ')')), std::runtime_error);
    EXPECT_THROW(PluralRule(std::string(200, '!') + "n"), std::runtime_error);
}

TEST(Translation, FillPutsEachValueInPlace) {
    EXPECT_EQ(Fill("{file}: kept as {name}", {{"file", "A.SAV"}, {"name", "001.sav"}}), "A.SAV: kept as 001.sav");
    EXPECT_EQ(Fill("{name} then {file}", {{"file", "A"}, {"name", "B"}}), "B then A");
    // A doubled opening brace becomes one, while closing braces, unknown names and a lone brace at
    // the end stay as written.
    EXPECT_EQ(Fill("{{literal}} {missing} {", {{"file", "A"}}), "{literal}} {missing} {");
    EXPECT_EQ(Fill("{a}{a}", {{"a", "{a}"}}), "{a}{a}");  // values are not read again
}

TEST(Translation, LanguageCodesNameTheirCatalogues) {
    struct Case { const char* code; std::vector<std::string> folders; };
    // Candidates run from the most specific to the plain language, without encoding or modifier.
    // Chinese goes by script or region and never falls back to a bare "zh"; English and the C
    // locale need no catalogue and give none.
    for (const Case& k : std::vector<Case>{{"de_DE.UTF-8", {"de_DE", "de"}},
                                           {"de_AT.ISO-8859-1@euro", {"de_AT", "de"}},
                                           {"fr", {"fr"}},
                                           {"pl-PL", {"pl_PL", "pl"}},
                                           {"RU", {"ru"}},
                                           {"zh_CN.GB2312", {"zh_CN"}},
                                           {"zh-Hans-CN", {"zh_CN"}},
                                           {"zh-Hans", {"zh_CN"}},
                                           {"zh-Hant-TW", {"zh_TW"}},
                                           {"zh", {}},
                                           {"es-419", {"es_419", "es"}},
                                           {"en_GB.UTF-8", {}},
                                           {"C", {}},
                                           {"C.UTF-8", {}},
                                           {"POSIX", {}},
                                           {"", {}}})
        EXPECT_EQ(LanguageCandidates(k.code), k.folders) << k.code;
}

TEST(Translation, TheEnvironmentNamesTheLanguagesAsGettextReadsIt) {
    EXPECT_THAT(LanguagesFromEnvironment(nullptr, nullptr, nullptr, "de_DE.UTF-8"), ElementsAre("de_DE.UTF-8"));
    // The first argument is a list parted by colons: its empty entry is skipped, and the locale
    // follows as the last choice.
    EXPECT_THAT(LanguagesFromEnvironment("ru:fr::pl", nullptr, nullptr, "de_DE.UTF-8"),
                ElementsAre("ru", "fr", "pl", "de_DE.UTF-8"));
    EXPECT_THAT(LanguagesFromEnvironment(nullptr, "fr_FR", "ru_RU", "de_DE"), ElementsAre("fr_FR"));
    // An empty variable counts as unset, so the next one decides.
    EXPECT_THAT(LanguagesFromEnvironment(nullptr, "", "ru_RU", "de_DE"), ElementsAre("ru_RU"));
    // A C locale is English, whatever LANGUAGE says.
    EXPECT_TRUE(LanguagesFromEnvironment("de", "C", nullptr, nullptr).empty());
    EXPECT_TRUE(LanguagesFromEnvironment("de", nullptr, nullptr, "C.UTF-8").empty());
    EXPECT_TRUE(LanguagesFromEnvironment("de", nullptr, nullptr, nullptr).empty());
}

TEST(Translation, LoadsTheFirstLanguageTheFolderHolds) {
    test::TempDir dir;
    auto place = [&](const std::string& language, const std::string& bytes) {
        std::filesystem::create_directories(dir / language / "LC_MESSAGES");
        // Binary, so that no byte is changed as a line end; the temporary stream closes with the
        // statement, so the file is whole before it is loaded.
        std::ofstream(dir / language / "LC_MESSAGES" / "rostermark.mo", std::ios::binary) << bytes;
    };
    place("ru", MoBuilder{}.Header(kRussianForms).Add("Outcomes", "Исходы").Bytes());
    place("pl", MoBuilder{}.Header("Language: pl\n").Add("Outcomes", "Wyniki").Bytes());
    place("fr", "not a catalogue");
    auto loaded = [&](std::vector<std::string> languages) {
        const auto c = LoadCatalog(dir.path(), languages);
        // Find is used unchecked, so every readable catalogue placed here must hold "Outcomes".
        return c ? *c->Find("Outcomes") : std::string("English");
    };
    EXPECT_EQ(loaded({"ru_RU.UTF-8"}), "Исходы");
    EXPECT_EQ(loaded({"de_DE", "pl"}), "Wyniki");
    EXPECT_EQ(loaded({"fr", "ru"}), "Исходы");  // a broken catalogue is passed by
    // English ends the search, so the "ru" after it is not reached, unlike "de_DE" above, which is
    // merely missing and passed by.
    EXPECT_EQ(loaded({"en_US", "ru"}), "English");
    EXPECT_EQ(loaded({"de"}), "English");
    EXPECT_EQ(loaded({}), "English");
    // "fr" is listed though its file cannot be loaded: the listing does not show that a catalogue
    // is readable. The names come sorted, not in the order placed.
    EXPECT_THAT(CatalogLanguages(dir.path()), ElementsAre("fr", "pl", "ru"));
    EXPECT_TRUE(CatalogLanguages(dir / "none").empty());
}

}  // namespace
}  // namespace rostermark

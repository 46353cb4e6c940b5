#pragma once
// The words a person reads, in the player's language: compiled message
// catalogues (the .mo files msgfmt writes from a language's .po), the one
// catalogue in use for the whole process, and the language a run asks for.
//
// Texts are looked up by their English wording. With no catalogue in use, or
// for a text a catalogue lacks, the English text itself is given, so that an
// English run writes exactly what it wrote before catalogues existed.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rostermark {

// The largest catalogue read: ours are a few tens of kilobytes.
inline constexpr std::size_t kMaxCatalogSize = 4u << 20;

// Which of a language's plural forms counts `n` things: the C expression of a
// catalogue's "Plural-Forms" header ("n==1 ? 0 : 1"), over n, integers, the
// operators ! * / % + - < <= > >= == != && || ?: and parentheses.
class PluralRule {
public:
    // English: one for n == 1, the other for every other n.
    PluralRule();
    // Raises std::runtime_error for an expression that is not of that form or
    // nests deeper than a few dozen levels.
    explicit PluralRule(std::string_view expression);

    unsigned long FormOf(unsigned long n) const;

private:
    struct Node {
        char op = 0;  // 'n' the number, '#' a constant, else the operator ('?' with three operands)
        unsigned long value = 0;
        int a = -1, b = -1, c = -1;
    };
    unsigned long Evaluate(int node, unsigned long n) const;

    std::vector<Node> nodes_;
    int root_ = -1;

    friend class PluralParser;
};

class MessageCatalog {
public:
    // Reads a compiled catalogue of either byte order. Raises std::runtime_error
    // for one that is not a catalogue, is larger than kMaxCatalogSize, or whose
    // tables or texts lie outside it.
    static MessageCatalog FromBytes(std::string_view bytes);
    static MessageCatalog FromFile(const std::filesystem::path& file);

    // The translation of `msgid` in `context` (none when empty); null when
    // the catalogue has none.
    const std::string* Find(std::string_view msgid, std::string_view context = {}) const;
    // The form for `n` of the text whose English forms are `singular` and
    // `plural`; null when the catalogue has none.
    const std::string* FindPlural(std::string_view singular, std::size_t n, std::string_view context = {}) const;

    std::size_t size() const { return entries_.size(); }
    // The header's Language field ("de", "zh_CN"); empty when it names none.
    const std::string& language() const { return language_; }
    // A hash of the catalogue's bytes: two catalogues alike have the same.
    std::uint64_t fingerprint() const { return fingerprint_; }

private:
    struct Entry {
        std::vector<std::string> forms;  // one, or one per plural form
    };
    std::unordered_map<std::string, Entry> entries_;
    PluralRule rule_;
    std::size_t pluralForms_ = 2;
    std::string language_;
    std::uint64_t fingerprint_ = 0;
};

// The catalogue the process speaks: set by a front end before its work
// begins (before any thread reads it); none means English.
void UseCatalog(std::shared_ptr<const MessageCatalog> catalog);
const MessageCatalog* CatalogInUse();

// `msgid` in the language in use.
std::string Tr(const char* msgid);
std::string Tr(std::string_view msgid);
// The same for a text that a word alone would leave ambiguous: `context` tells
// the translator where it stands ("map arrow", "chart axis").
std::string TrC(const char* context, const char* msgid);
// The form of `singular`/`plural` that counts `n`, in the language in use.
std::string TrN(const char* singular, const char* plural, std::size_t n);
// The words of one piece of writing: in the language in use, or in English
// for a format that stays English whatever the language (the classic ones).
class Words {
public:
    explicit Words(bool english = false) : english_(english) {}
    std::string operator()(const char* msgid) const { return english_ ? std::string(msgid) : Tr(msgid); }
    std::string operator()(std::string_view msgid) const { return english_ ? std::string(msgid) : Tr(msgid); }
    // `n` things: "{count}" in the form that counts them is replaced by n.
    std::string Count(const char* singular, const char* plural, std::size_t n) const;

private:
    bool english_;
};

// Marks a text of a table for the catalogue; translated where it is shown.
constexpr const char* TrMark(const char* msgid) { return msgid; }

// `pattern` with each "{name}" replaced by its value; "{{" is a "{". A name
// the list lacks is left as written, so a mistyped translation still shows
// what it carried.
std::string Fill(std::string_view pattern,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// The catalogue folders a language code tries, most specific first:
// "de_DE.UTF-8@euro" gives "de_DE", "de"; "zh-Hans-CN" and "zh_CN" give
// "zh_CN", "zh". Empty for English, "C" and "POSIX".
std::vector<std::string> LanguageCandidates(std::string_view code);

// The languages the system asks for, most wanted first. On Windows the
// user's interface languages; elsewhere as gettext reads the environment:
// LC_ALL, else LC_MESSAGES, else LANG names the locale, and LANGUAGE (a list
// separated by ':') comes before it unless that locale is C or POSIX, which
// means English whatever LANGUAGE says.
std::vector<std::string> SystemLanguages();
// The same reading of a given environment, for the tests.
std::vector<std::string> LanguagesFromEnvironment(const char* languageList, const char* lcAll,
                                                  const char* lcMessages, const char* lang);

// Where the catalogues are: <folder>/<language>/LC_MESSAGES/rostermark.mo.
// Beside the running program: its folder's locale/ on Windows, ../share/locale
// elsewhere (an installed program and the build tree alike).
std::filesystem::path CatalogFolder();

// The catalogue for the first of `languages` (codes as LanguageCandidates
// takes them) that `folder` holds; null for English, or when none is held.
// A catalogue that cannot be read counts as not held.
std::shared_ptr<const MessageCatalog> LoadCatalog(const std::filesystem::path& folder,
                                                  const std::vector<std::string>& languages);

// The languages `folder` holds a catalogue for, sorted ("de", "fr", ...).
std::vector<std::string> CatalogLanguages(const std::filesystem::path& folder);

}  // namespace rostermark

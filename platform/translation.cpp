/*
 * Turns the languages a run asks for into one loaded message catalogue and answers text lookups
 * from it, with the English wording as the fallback. Language codes come from the system, become
 * folder names, and lead LoadCatalog to a file that MessageCatalog checks and copies into a map.
 * The catalogue's plural rule is parsed once into a flat list of nodes, then evaluated for a count
 * at every plural lookup. UseCatalog stores the result in a single process-wide pointer that the
 * Tr functions read without a lock, so it has to be set before other threads translate. Broken
 * input raises std::runtime_error inside the parsers, and LoadCatalog turns that into trying the
 * next candidate.
 */
#include "platform/translation.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace rostermark {

// --- the plural rule ----------------------------------------------------------

namespace {

// Deep enough for every language's rule (the deepest nests four ?: levels).
constexpr int kMaxPluralDepth = 40;
// The depth limit does not see a chain such as "n+n+n", which the parser reads in a loop at one
// depth but which yields a tree that leans left and that Evaluate recurses through. The length
// limit is what bounds that recursion.
constexpr std::size_t kMaxPluralLength = 400;

[[noreturn]] void BadRule(std::string_view expression, const char* what) {
    throw std::runtime_error("plural rule \"" + std::string(expression.substr(0, 80)) + "\": " + what);
}

}  // namespace

// Precedence climbing over the C operators a rule may use.
class PluralParser {
public:
    PluralParser(PluralRule& rule, std::string_view text) : rule_(rule), text_(text) {}

    // Parses the whole text as one conditional and gives the index of its root node. Anything left
    // over is an error, so "n 1" is refused instead of being read as "n".
    int Parse() {
        if (text_.size() > kMaxPluralLength) BadRule(text_, "too long");
        const int root = Conditional(0);
        Skip();
        if (at_ != text_.size()) BadRule(text_, "unexpected text at its end");
        return root;
    }

private:
    // Nodes refer to each other by index, because push_back may move the vector's storage.
    // Operands are added before their operator, so a node's operands have smaller indices than its
    // own.
    int Add(char op, int a = -1, int b = -1, int c = -1, unsigned long value = 0) {
        rule_.nodes_.push_back({op, value, a, b, c});
        return static_cast<int>(rule_.nodes_.size()) - 1;
    }
    void Skip() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n')) ++at_;
    }
    // Blanks are skipped even when the token is not there; apart from that a failed Take leaves
    // the position alone, so callers can try one token after another.
    bool Take(std::string_view token) {
        Skip();
        if (text_.substr(at_, token.size()) != token) return false;
        at_ += token.size();
        return true;
    }
    // Each parenthesis adds nine to the depth: one for Conditional, seven for the Binary levels 0
    // to 6, and one for Unary. Three nested pairs therefore reach 35 at the innermost operand and
    // pass, while a fourth exceeds 40 and raises.
    void Deeper(int depth) const {
        if (depth > kMaxPluralDepth) BadRule(text_, "nested too deeply");
    }

    int Conditional(int depth) {
        Deeper(depth);
        const int test = Binary(0, depth + 1);
        if (!Take("?")) return test;
        const int yes = Conditional(depth + 1);
        if (!Take(":")) BadRule(text_, "a ? without its :");
        // Recursing for the last operand makes ?: group to the right: "n==1 ? 0 : n==2 ? 1 : 2"
        // puts the second test in the first one's else branch.
        const int no = Conditional(depth + 1);
        return Add('?', test, yes, no);
    }

    // Levels from the loosest: || && (== !=) (< <= > >=) (+ -) (* / %).
    int Binary(int level, int depth) {
        Deeper(depth);
        if (level == 6) return Unary(depth + 1);
        int left = Binary(level + 1, depth + 1);
        for (;;) {
            char op = 0;
            Skip();
            const std::string_view rest = text_.substr(at_);
            auto starts = [&](std::string_view t) { return rest.substr(0, t.size()) == t; };
            switch (level) {
                case 0: op = starts("||") ? 'o' : 0; break;
                case 1: op = starts("&&") ? 'a' : 0; break;
                case 2: op = starts("==") ? 'e' : starts("!=") ? 'd' : 0; break;
                // The two-character operators are tested first; otherwise "<=" would be taken as
                // "<" and the "=" left where an operand is expected.
                case 3: op = starts("<=") ? 'l' : starts(">=") ? 'g' : starts("<") ? '<' : starts(">") ? '>' : 0; break;
                case 4: op = starts("+") ? '+' : starts("-") ? '-' : 0; break;
                case 5: op = starts("*") ? '*' : starts("/") ? '/' : starts("%") ? '%' : 0; break;
            }
            if (op == 0) return left;
            at_ += (op == 'o' || op == 'a' || op == 'e' || op == 'd' || op == 'l' || op == 'g') ? 2 : 1;
            // The right operand is read one level tighter, so operators of the same level group to
            // the left: "n-1-1" becomes (n-1)-1.
            left = Add(op, left, Binary(level + 1, depth + 1));
        }
    }

    int Unary(int depth) {
        Deeper(depth);
        if (Take("!")) return Add('!', Unary(depth + 1));
        if (Take("(")) {
            const int inner = Conditional(depth + 1);
            if (!Take(")")) BadRule(text_, "a ( without its )");
            return inner;
        }
        if (Take("n")) return Add('n');
        Skip();
        if (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            unsigned long value = 0;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
                // Checked before multiplying: the largest value let through gives 100000000 * 10 +
                // 9 = 1000000009, which still fits where unsigned long has 32 bits.
                if (value > 100000000) BadRule(text_, "a number too large");
                value = value * 10 + static_cast<unsigned long>(text_[at_++] - '0');
            }
            return Add('#', -1, -1, -1, value);
        }
        BadRule(text_, "expected n, a number, ! or (");
    }

    PluralRule& rule_;
    std::string_view text_;
    std::size_t at_ = 0;
};

PluralRule::PluralRule() : PluralRule("n != 1") {}

// The members already have their defaults here, so the parser can append to nodes_. If it raises,
// the constructor fails and no half-built rule exists.
PluralRule::PluralRule(std::string_view expression) {
    root_ = PluralParser(*this, expression).Parse();
}

unsigned long PluralRule::FormOf(unsigned long n) const { return Evaluate(root_, n); }

// Walks the tree from `node`. The operands are lambdas, so only what an operator needs is
// evaluated: ?: runs one branch, and || and && stop early as in C. Comparisons give 0 or 1, so "n
// != 1" is directly a form index: 0 for n = 1, and 1 for n = 0 or n = 5.
unsigned long PluralRule::Evaluate(int node, unsigned long n) const {
    const Node& x = nodes_[static_cast<std::size_t>(node)];
    auto a = [&] { return Evaluate(x.a, n); };
    auto b = [&] { return Evaluate(x.b, n); };
    switch (x.op) {
        case 'n': return n;
        case '#': return x.value;
        case '!': return a() == 0;
        case '?': return a() != 0 ? b() : Evaluate(x.c, n);
        case 'o': return a() != 0 || b() != 0;
        case 'a': return a() != 0 && b() != 0;
        case 'e': return a() == b();
        case 'd': return a() != b();
        case '<': return a() < b();
        case '>': return a() > b();
        case 'l': return a() <= b();
        case 'g': return a() >= b();
        case '+': return a() + b();
        // Unsigned arithmetic wraps: n - 1 for n = 0 is the largest unsigned long. Used as a form
        // index, that is out of range, and FindPlural then reports no translation.
        case '-': return a() - b();
        case '*': return a() * b();
        // A zero divisor gives 0 here and for %, since dividing by it would be undefined
        // behaviour. The divisor is evaluated first and kept, so it is computed once.
        case '/': { const unsigned long d = b(); return d == 0 ? 0 : a() / d; }
        case '%': { const unsigned long d = b(); return d == 0 ? 0 : a() % d; }
    }
    return 0;
}

// --- the catalogue ------------------------------------------------------------

namespace {

// A compiled catalogue: a magic number in the file's byte order, the
// revision, the count of texts, the offsets of the table of originals and of
// translations (each entry a length and an offset, 8 bytes), and a hash table
// we do not use. Every text is followed by a NUL that its length leaves out;
// an original with a context is "context\x04msgid", a plural one
// "singular\0plural", and its translation the forms joined by NULs.
constexpr std::uint32_t kMagic = 0x950412de;
// Seven 32-bit words. The constructor and FromBytes read those at 0, 4, 8, 12 and 16; the last two
// belong to the hash table.
constexpr std::size_t kHeadSize = 28;

[[noreturn]] void BadCatalog(const char* what) { throw std::runtime_error(std::string("message catalogue: ") + what); }

// A bounds-checked reader over bytes it does not own: the buffer must outlive it and the views
// Text hands out.
class CatalogBytes {
public:
    explicit CatalogBytes(std::string_view bytes) : bytes_(bytes) {
        if (bytes.size() < kHeadSize) BadCatalog("too short");
        // Raw32 reads little-endian whatever the machine, so this comparison reveals the file's
        // byte order and not the host's. big_ has to be settled before the first call of Word.
        if (Raw32(0) == kMagic) {
            big_ = false;
        } else if (Swapped(Raw32(0)) == kMagic) {
            big_ = true;
        } else {
            BadCatalog("not a compiled catalogue");
        }
        // The major revision is the upper half of the word and the minor one the lower. Majors 0
        // and 1 are accepted with any minor.
        if (Word(4) >> 16 > 1) BadCatalog("a revision this reader does not know");
    }

    std::uint32_t Word(std::size_t at) const {
        const std::uint32_t v = Raw32(at);
        return big_ ? Swapped(v) : v;
    }

    // Text `index` of the table at `table`.
    std::string_view Text(std::uint32_t table, std::uint32_t index) const {
        const std::size_t entry = std::size_t{table} + std::size_t{index} * 8;
        const std::uint32_t length = Word(entry);
        // The offset is compared before it is subtracted, so the difference cannot wrap. In a file
        // of 100 bytes, a text at offset 90 may have length 9, its NUL being the last byte; length
        // 10 is refused.
        const std::uint32_t offset = Word(entry + 4);
        // The text and its closing NUL lie inside the file.
        if (offset > bytes_.size() || length >= bytes_.size() - offset) BadCatalog("a text outside the file");
        return bytes_.substr(offset, length);
    }

    std::size_t size() const { return bytes_.size(); }

private:
    // Builds the word byte by byte, so `at` needs no alignment. Testing `at` against the size
    // first keeps the subtraction from wrapping.
    std::uint32_t Raw32(std::size_t at) const {
        if (at > bytes_.size() || bytes_.size() - at < 4) BadCatalog("a table outside the file");
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + at);
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    }
    // Reverses the four bytes: 0xde120495 becomes 0x950412de.
    static std::uint32_t Swapped(std::uint32_t v) {
        return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
    }

    std::string_view bytes_;
    bool big_ = false;
};

// Gives at least one part, even for an empty text, and keeps empty parts. Find relies on this when
// it takes the first form without checking that there is one.
std::vector<std::string> SplitAtNul(std::string_view text) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t nul = text.find('\0');
        parts.emplace_back(text.substr(0, nul));
        if (nul == std::string_view::npos) return parts;
        text.remove_prefix(nul + 1);
    }
}

// The value of `field` in the header's "Name: value" lines.
std::string_view HeaderField(std::string_view header, std::string_view field) {
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find('\n', at);
        if (end == std::string_view::npos) end = header.size();
        std::string_view line = header.substr(at, end - at);
        // The colon must follow the name directly, so asking for "Language" does not match a
        // "Language-Team:" line. The size test comes first so that the index is within the line.
        if (line.size() > field.size() && line.substr(0, field.size()) == field && line[field.size()] == ':') {
            line.remove_prefix(field.size() + 1);
            while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
            return line;
        }
        at = end + 1;
    }
    // An absent field and one with an empty value look the same to the caller.
    return {};
}

// Builds the key as the file itself spells an original with a context, because FromBytes stores
// originals under their own bytes. Both sides have to keep the same form or lookups with a context
// find nothing.
std::string Key(std::string_view context, std::string_view msgid) {
    if (context.empty()) return std::string(msgid);
    std::string key(context);
    key += '\x04';
    key += msgid;
    return key;
}

}  // namespace

// Checks the size and both tables before reading any entry, then copies everything it keeps into
// strings. The catalogue therefore does not depend on `bytes` afterwards, which FromFile needs, as
// its buffer is a local. One bad text or header rejects the whole file.
MessageCatalog MessageCatalog::FromBytes(std::string_view bytes) {
    if (bytes.size() > kMaxCatalogSize) BadCatalog("larger than any catalogue of ours");
    const CatalogBytes file(bytes);
    const std::uint32_t count = file.Word(8);
    const std::uint32_t originals = file.Word(12);
    const std::uint32_t translations = file.Word(16);
    // Both tables lie inside the file (which bounds the count too).
    for (const std::uint32_t table : {originals, translations})
        if (table > file.size() || count > (file.size() - table) / 8) BadCatalog("a table outside the file");

    MessageCatalog catalog;
    // FNV-1a of the whole file: what tells one catalogue from another.
    std::uint64_t print = 0xCBF29CE484222325u;
    // The cast keeps the hash the same whether char is signed or not. The multiplication is meant
    // to wrap at 64 bits.
    for (const char c : bytes) print = (print ^ static_cast<std::uint8_t>(c)) * 0x100000001B3u;
    catalog.fingerprint_ = print;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string_view original = file.Text(originals, i);
        const std::string_view translation = file.Text(translations, i);
        // The entry with the empty original is the header. It is read for its fields and not
        // stored, so looking up "" does not return the header's text. Without a Plural-Forms field
        // the defaults stay: two forms and the English rule.
        if (original.empty()) {
            const std::string_view forms = HeaderField(translation, "Plural-Forms");
            if (!forms.empty()) {
                const std::size_t nAt = forms.find("nplurals=");
                // The search starts after "nplurals=" (9 characters), so the rule has to follow
                // the count. In "nplurals=2; plural=n != 1;" the count is found at 0 and "plural="
                // at 12; the rule is then cut from 19 up to the semicolon, "n != 1".
                const std::size_t ruleAt = forms.find("plural=", nAt == std::string_view::npos ? 0 : nAt + 9);
                if (nAt == std::string_view::npos || ruleAt == std::string_view::npos)
                    BadCatalog("a Plural-Forms header without nplurals and plural");
                // Three characters are enough for a count up to 6, and strtoul stops at the first
                // that is no digit: "2; " gives 2. A value that does not start with a number gives
                // 0, which the next check refuses. The copy supplies the closing NUL a view lacks.
                catalog.pluralForms_ = static_cast<std::size_t>(std::strtoul(std::string(forms.substr(nAt + 9, 3)).c_str(), nullptr, 10));
                if (catalog.pluralForms_ < 1 || catalog.pluralForms_ > 6) BadCatalog("a count of plural forms out of range");
                std::string_view rule = forms.substr(ruleAt + 7);
                rule = rule.substr(0, rule.find(';'));
                catalog.rule_ = PluralRule(rule);
            }
            catalog.language_ = std::string(HeaderField(translation, "Language"));
            continue;
        }
        // An original's plural form follows its singular after a NUL.
        const std::string_view singular = original.substr(0, original.find('\0'));
        Entry entry{SplitAtNul(translation)};
        // An untranslated entry (msgfmt leaves those out unless asked) reads as English.
        if (std::all_of(entry.forms.begin(), entry.forms.end(), [](const std::string& f) { return f.empty(); }))
            continue;
        // The key is the singular with its context, if any; the English plural is not kept. If an
        // original occurs twice, the later entry wins.
        catalog.entries_.insert_or_assign(std::string(singular), std::move(entry));
    }
    return catalog;
}

MessageCatalog MessageCatalog::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) BadCatalog("cannot be opened");
    std::string bytes;
    char buffer[65536];
    // The last read usually comes up short and sets the fail state, yet its bytes count: gcount
    // tells how many arrived, and the loop ends when none did.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked for each chunk, so an oversized file is given up at most one buffer past the
        // limit instead of being read whole.
        if (bytes.size() > kMaxCatalogSize) BadCatalog("larger than any catalogue of ours");
    }
    return FromBytes(bytes);
}

// The pointer leads into the catalogue's own map and is good only as long as the catalogue lives.
// For a text with plural forms this gives the first form. An empty translation counts as none.
const std::string* MessageCatalog::Find(std::string_view msgid, std::string_view context) const {
    const auto it = entries_.find(Key(context, msgid));
    if (it == entries_.end() || it->second.forms.front().empty()) return nullptr;
    return &it->second.forms.front();
}

const std::string* MessageCatalog::FindPlural(std::string_view singular, std::size_t n,
                                              std::string_view context) const {
    const auto it = entries_.find(Key(context, singular));
    if (it == entries_.end()) return nullptr;
    // With the English rule, n = 1 picks form 0 and n = 5 picks form 1. The index comes from the
    // file's own rule, so it is checked against both the declared count and the forms this entry
    // really has.
    const std::size_t form = rule_.FormOf(static_cast<unsigned long>(n));
    // A rule that names a form the entry lacks reads as English.
    if (form >= it->second.forms.size() || form >= pluralForms_ || it->second.forms[form].empty()) return nullptr;
    return &it->second.forms[form];
}

// --- the catalogue in use -----------------------------------------------------

namespace {

// A static inside the function is built on first use, so a call made while other globals are being
// initialised still finds it ready. Its construction is thread-safe; later assignments through the
// reference are not synchronised.
std::shared_ptr<const MessageCatalog>& InUse() {
    static std::shared_ptr<const MessageCatalog> catalog;
    return catalog;
}

}  // namespace

// Replacing the catalogue drops the process's share in the old one. Pointers obtained from
// CatalogInUse or Find dangle after that unless someone else still holds it.
void UseCatalog(std::shared_ptr<const MessageCatalog> catalog) { InUse() = std::move(catalog); }

const MessageCatalog* CatalogInUse() { return InUse().get(); }

// Returns a copy, so the result outlives a change of catalogue. `msgid` must not be null, as a
// string is built from it.
std::string Tr(const char* msgid) {
    if (const MessageCatalog* c = CatalogInUse())
        if (const std::string* t = c->Find(msgid)) return *t;
    return msgid;
}

std::string Tr(std::string_view msgid) {
    if (const MessageCatalog* c = CatalogInUse())
        if (const std::string* t = c->Find(msgid)) return *t;
    return std::string(msgid);
}

// Only the entry with this context is tried, not one for the bare msgid. The fallback is the msgid
// without its context.
std::string TrC(const char* context, const char* msgid) {
    if (const MessageCatalog* c = CatalogInUse())
        if (const std::string* t = c->Find(msgid, context)) return *t;
    return msgid;
}

// The fallback follows English, so 0 takes the plural. The form is returned with its placeholders
// still in it; Words::Count fills in the number.
std::string TrN(const char* singular, const char* plural, std::size_t n) {
    if (const MessageCatalog* c = CatalogInUse())
        if (const std::string* t = c->FindPlural(singular, n)) return *t;
    return n == 1 ? singular : plural;
}

std::string Words::Count(const char* singular, const char* plural, std::size_t n) const {
    const std::string form = english_ ? std::string(n == 1 ? singular : plural) : TrN(singular, plural, n);
    // The number's temporary string lives until the end of this full expression, so the view in
    // the list stays valid while Fill runs. For n = 3, "{count} files" becomes "3 files".
    return Fill(form, {{"count", std::to_string(n)}});
}

// Makes one pass from left to right and does not scan inserted values again, so braces inside a
// value come out as they are. If a name is listed twice, the first value is used.
std::string Fill(std::string_view pattern,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t at = 0;
    while (at < pattern.size()) {
        const char c = pattern[at];
        if (c == '{' && at + 1 < pattern.size() && pattern[at + 1] == '{') {
            out += '{';
            at += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = pattern.find('}', at);
            if (close != std::string_view::npos) {
                const std::string_view name = pattern.substr(at + 1, close - at - 1);
                const auto value = std::find_if(values.begin(), values.end(),
                                                [&](const auto& v) { return v.first == name; });
                if (value != values.end()) {
                    out += value->second;
                    at = close + 1;
                    continue;
                }
            }
        }
        // Also reached for a "{" without a closing brace or with an unknown name. Only the brace
        // is copied and scanning resumes right after it, so with n = 3 the pattern "{x {n}" still
        // gives "{x 3".
        out += c;
        ++at;
    }
    return out;
}

// --- which language -----------------------------------------------------------

std::vector<std::string> LanguageCandidates(std::string_view code) {
    // The codeset and modifier are not part of a catalogue's name.
    code = code.substr(0, code.find_first_of(".@"));
    // Tested after the codeset is cut off, so "C.UTF-8" counts as "C" too.
    if (code.empty() || code == "C" || code == "POSIX") return {};
    std::string language, region;
    std::size_t at = 0;
    int part = 0;
    while (at <= code.size()) {
        std::size_t end = code.find_first_of("_-", at);
        if (end == std::string_view::npos) end = code.size();
        const std::string_view piece = code.substr(at, end - at);
        if (part == 0) {
            // Case is changed by ASCII arithmetic, independent of the C locale, so that "DE_de"
            // yields the folder names "de_DE" and "de".
            for (const char ch : piece) language += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        } else if (piece.size() == 2 || (piece.size() == 3 && piece[0] >= '0' && piece[0] <= '9')) {
            // Replaces what a script may have implied: "zh-Hant-HK" first sets TW, then HK.
            // Three-character regions must start with a digit, so "es-419" gives "es_419" and
            // "es".
            region.clear();  // a region named after the script's is the one
            for (const char ch : piece) region += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        } else if (piece == "Hans" && region.empty()) {
            region = "CN";  // the simplified script, as the mainland writes it
        } else if (piece == "Hant" && region.empty()) {
            region = "TW";
        }
        ++part;
        at = end + 1;
    }
    // Every English variant ends here, "en_GB" included. LoadCatalog takes the empty list as the
    // sign to stop searching.
    if (language.empty() || language == "en") return {};
    std::vector<std::string> candidates;
    if (!region.empty()) candidates.push_back(language + "_" + region);
    // Chinese without its region could be either script: only a named one is taken.
    if (language != "zh") candidates.push_back(language);
    return candidates;
}

std::vector<std::string> LanguagesFromEnvironment(const char* languageList, const char* lcAll,
                                                  const char* lcMessages, const char* lang) {
    // A variable set to an empty string counts as unset, so an empty LC_ALL does not hide LANG.
    auto set = [](const char* v) { return v != nullptr && *v != '\0'; };
    const char* locale = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : "C";
    const std::string_view name(locale);
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    if (base == "C" || base == "POSIX") return {};
    std::vector<std::string> languages;
    if (set(languageList)) {
        std::string_view list(languageList);
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            // Empty items are skipped, as in "de::fr". For the last item `colon` is npos and
            // substr takes the rest.
            if (colon != 0) languages.emplace_back(list.substr(0, colon));
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
    }
    // The locale comes last, as a fallback after the list: LANGUAGE "de:fr" with LANG
    // "nl_NL.UTF-8" gives "de", "fr", "nl_NL.UTF-8". LanguageCandidates strips the codeset later.
    languages.emplace_back(locale);
    return languages;
}

std::vector<std::string> SystemLanguages() {
#ifdef _WIN32
    std::vector<std::string> languages;
    ULONG count = 0, size = 0;
    // The first call has no buffer and only asks for the size in wide characters; the second fills
    // a buffer of that size. If either fails the list stays empty, which leads to English.
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
        std::wstring names(size, L'\0');
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
            // Names separated by NULs, ending with two.
            for (const wchar_t* p = names.c_str(); *p != L'\0'; p += std::wcslen(p) + 1) {
                std::string name;
                // Narrows ASCII directly and puts "?" for anything else.
                for (const wchar_t* q = p; *q != L'\0'; ++q) name += *q < 0x80 ? static_cast<char>(*q) : '?';
                languages.push_back(name);
            }
        }
    }
    return languages;
#else
    return LanguagesFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                    std::getenv("LANG"));
#endif
}

std::filesystem::path CatalogFolder() {
    std::filesystem::path program;
#ifdef _WIN32
    std::wstring name(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    // Zero means failure, and a length that fills the buffer means the path was cut short; both
    // give an empty path.
    if (length == 0 || length >= name.size()) return {};
    name.resize(length);
    program = name;
    return program.parent_path() / "locale";
#else
    std::error_code error;
    program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // Goes up from the program's folder to its parent: a program at /usr/bin/name gives
    // /usr/share/locale.
    return program.parent_path().parent_path() / "share" / "locale";
#endif
}

namespace {

// The one place that spells the layout below the folder, so that LoadCatalog and CatalogLanguages
// agree on it.
std::filesystem::path CatalogFile(const std::filesystem::path& folder, const std::string& language) {
    return folder / language / "LC_MESSAGES" / "rostermark.mo";
}

}  // namespace

// Walks the languages in order of preference and returns the first catalogue that loads. English
// ends the search even if other languages follow: for "fr", "en", "de" with only German held, the
// result is null.
std::shared_ptr<const MessageCatalog> LoadCatalog(const std::filesystem::path& folder,
                                                  const std::vector<std::string>& languages) {
    for (const std::string& code : languages) {
        const std::vector<std::string> candidates = LanguageCandidates(code);
        // English, asked for before any other, is spoken without a catalogue.
        if (candidates.empty()) return nullptr;
        for (const std::string& candidate : candidates) {
            std::error_code error;
            const std::filesystem::path file = CatalogFile(folder, candidate);
            if (!std::filesystem::is_regular_file(file, error)) continue;
            try {
                return std::make_shared<const MessageCatalog>(MessageCatalog::FromFile(file));
            } catch (const std::runtime_error&) {
                continue;
            }
        }
    }
    return nullptr;
}

std::vector<std::string> CatalogLanguages(const std::filesystem::path& folder) {
    std::vector<std::string> languages;
    std::error_code error;
    // Opening a folder that does not exist sets the error, so the loop does not run and the list
    // is empty. The file test in the body shares the variable, but increment overwrites it before
    // the condition looks, so a subfolder without a catalogue does not end the walk.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (std::filesystem::is_regular_file(CatalogFile(folder, name), error)) languages.push_back(name);
    }
    // Directory order is unspecified; sorting makes the result the same from run to run.
    std::sort(languages.begin(), languages.end());
    return languages;
}

}  // namespace rostermark

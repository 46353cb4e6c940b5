// Text shaped by HarfBuzz with the embedded fonts: FriBidi tells each
// character's embedding level by Unicode's bidirectional algorithm (the
// line's direction that of its first letter), the line is cut into runs of
// one script, one font and one level each (characters common to all
// scripts, such as spaces and digits, go with the letters before them), the
// runs are put in the order they are seen in, and each is shaped with its
// script's rules, right to left where its level is odd. HarfBuzz's own
// OpenType code and Unicode tables do the work, so the glyphs are the same on
// every system, whatever its locale.

#include "drawing/shaping.hpp"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "drawing/font.hpp"
#include "drawing/font_files.hpp"
#include "drawing/glyphs.hpp"

namespace rostermark::drawing {

namespace {

// A font file as HarfBuzz reads it, made once and never changed after, so
// that any thread may shape with it.
class HbFace {
public:
    explicit HbFace(std::span<const std::uint8_t> file) {
        hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(file.data()),
                                         static_cast<unsigned>(file.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* face = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        unitsPerEm_ = hb_face_get_upem(face);
        font_ = hb_font_create(face);  // HarfBuzz's own OpenType functions, at one unit per font unit
        hb_face_destroy(face);
        hb_font_set_scale(font_, static_cast<int>(unitsPerEm_), static_cast<int>(unitsPerEm_));
        hb_font_make_immutable(font_);
    }
    ~HbFace() { hb_font_destroy(font_); }
    HbFace(const HbFace&) = delete;
    HbFace& operator=(const HbFace&) = delete;

    hb_font_t* font() const { return font_; }
    double Scale(double size) const { return size / unitsPerEm_; }
    bool Has(hb_codepoint_t cp) const {
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(font_, cp, &glyph) != 0;
    }

private:
    hb_font_t* font_ = nullptr;
    unsigned unitsPerEm_ = 1000;
};

// The face of an index; the fallback's file is read the first time it is asked for.
const HbFace& FaceOf(int face) {
    if (face == kBoldFace) {
        static const HbFace bold(BoldFontFile());
        return bold;
    }
    if (face == kFallbackFace) {
        static const HbFace fallback(FallbackFontFile());
        return fallback;
    }
    static const HbFace regular(RegularFontFile());
    return regular;
}

bool IsMark(hb_unicode_funcs_t* unicode, hb_codepoint_t cp) {
    switch (hb_unicode_general_category(unicode, cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
        default: return false;
    }
}

// Kerning stays out, and so do ligatures of the alphabets of Europe: the
// layout of every picture was made for the letters' own advances. The
// ligatures of other scripts (Arabic's lam-alef) and the joining forms stay.
const hb_feature_t kFeatures[] = {
    {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

unsigned FeaturesOff(hb_script_t script) {
    const bool european = script == HB_SCRIPT_LATIN || script == HB_SCRIPT_GREEK || script == HB_SCRIPT_CYRILLIC ||
                          script == HB_SCRIPT_ARMENIAN || script == HB_SCRIPT_GEORGIAN;
    return european ? 3 : 1;
}

// A line's buffer, emptied before each run.
struct Buffer {
    Buffer() : buffer(hb_buffer_create()) {}
    ~Buffer() { hb_buffer_destroy(buffer); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    hb_buffer_t* buffer;
};

bool IsRealScript(hb_script_t script) {
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

}  // namespace

namespace {

// FriBidi's calls, from the library opened the first time a text needs
// ordering rather than at every start of the programs, most of which order
// nothing: Debian's libfribidi.so.0, or libfribidi-0.dll from the programs'
// own folder (never from the search path). It stays a library of its own that
// a user can replace.
struct FriBidiCalls {
    decltype(&fribidi_get_bidi_types) bidiTypes = nullptr;
    decltype(&fribidi_get_bracket_types) bracketTypes = nullptr;
    decltype(&fribidi_get_par_embedding_levels_ex) levels = nullptr;
    decltype(&fribidi_get_par_direction) direction = nullptr;
};

template <class Call, class Symbol>
void Take(Call& call, Symbol symbol) {
    static_assert(sizeof call == sizeof symbol);
    std::memcpy(&call, &symbol, sizeof call);  // an address the loader gave, as the call it is
}

FriBidiCalls OpenFriBidi() {
#ifdef _WIN32
    const char* const file = "libfribidi-0.dll beside the programs";
    HMODULE library = LoadLibraryExW(L"libfribidi-0.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    const auto symbol = [&](const char* name) { return library ? GetProcAddress(library, name) : nullptr; };
#else
    const char* const file = "libfribidi.so.0";
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    const auto symbol = [&](const char* name) { return library ? dlsym(library, name) : nullptr; };
#endif
    FriBidiCalls calls;
    Take(calls.bidiTypes, symbol("fribidi_get_bidi_types"));
    Take(calls.bracketTypes, symbol("fribidi_get_bracket_types"));
    Take(calls.levels, symbol("fribidi_get_par_embedding_levels_ex"));
    Take(calls.direction, symbol("fribidi_get_par_direction"));
    if (!calls.bidiTypes || !calls.bracketTypes || !calls.levels || !calls.direction)
        throw std::runtime_error(std::string("right-to-left text cannot be ordered: FriBidi (") + file +
                                 (library ? ") lacks a call it should have" : ") cannot be loaded"));
    return calls;
}

// Opened once for every thread; a failure is raised again on the next try.
const FriBidiCalls& FriBidi() {
    static const FriBidiCalls calls = OpenFriBidi();
    return calls;
}

// Each character's embedding level; all 0 (left to right) when FriBidi fails.
std::vector<FriBidiLevel> Levels(const std::vector<std::uint32_t>& text) {
    const FriBidiCalls& fribidi = FriBidi();
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size(), 0);
    fribidi.bidiTypes(text.data(), n, types.data());
    fribidi.bracketTypes(text.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;  // the first strong letter's
    if (fribidi.levels(types.data(), brackets.data(), n, &direction, levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
    return levels;
}

}  // namespace

bool RightToLeft(std::string_view utf8) {
    if (PlainText(utf8)) return false;
    std::vector<std::uint32_t> text;
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) { text.push_back(cp); });
    const FriBidiCalls& fribidi = FriBidi();
    std::vector<FriBidiCharType> types(text.size());
    fribidi.bidiTypes(text.data(), static_cast<FriBidiStrIndex>(text.size()), types.data());
    return fribidi.direction(types.data(), static_cast<FriBidiStrIndex>(text.size())) == FRIBIDI_PAR_RTL;
}

bool PlainText(std::string_view utf8) {
    bool plain = true;
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) {
        // ASCII, Latin-1 and Latin Extended-A and B, the IPA letters and the
        // spacing modifiers, the dashes, quotes, bullets and the ellipsis of
        // general punctuation; not the controls, nor the soft hyphen, which
        // shaping hides, nor the tone letters, which the font joins.
        if (cp >= 0x2010 && cp <= 0x2027) return;
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xAD || (cp >= 0x2E5 && cp <= 0x2E9) || cp >= 0x300)
            plain = false;
    });
    return plain;
}

ShapedLine ShapeLineWithHarfBuzz(std::string_view utf8, double size, Weight weight) {
    std::vector<std::uint32_t> text;
    text.reserve(utf8.size());
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) { text.push_back(cp); });
    ShapedLine line;
    if (text.empty()) return line;

    // Each character's script; one common to all takes the script before it,
    // or at the start the first one after it.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const hb_script_t s = hb_unicode_script(unicode, text[i]);
        if (IsRealScript(s)) last = s;
        scripts[i] = last;
    }
    for (std::size_t i = text.size(); i-- > 0;)
        if (!IsRealScript(scripts[i]) && i + 1 < text.size()) scripts[i] = scripts[i + 1];

    // Each character's face: the built-in font of the weight when it has the
    // character, else its regular weight, else the fallback font when that
    // has it; a mark goes with the letter it sits on.
    const int own = weight == Weight::Bold ? kBoldFace : kRegularFace;
    std::vector<int> faces(text.size(), own);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && IsMark(unicode, text[i])) faces[i] = faces[i - 1];
        else if (FaceOf(own).Has(text[i])) continue;
        else if (own == kBoldFace && FaceOf(kRegularFace).Has(text[i])) faces[i] = kRegularFace;
        else if (FaceOf(kFallbackFace).Has(text[i])) faces[i] = kFallbackFace;
    }

    const std::vector<FriBidiLevel> levels = Levels(text);
    struct Run {
        std::size_t start, end;
        FriBidiLevel level;
    };
    std::vector<Run> runs;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start + 1;
        while (end < text.size() && scripts[end] == scripts[start] && faces[end] == faces[start] &&
               levels[end] == levels[start])
            ++end;
        runs.push_back({start, end, levels[start]});
        start = end;
    }
    // From the highest level down to the lowest odd one, each stretch of
    // runs at that level or above is turned around.
    int highest = 0, lowestOdd = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 2;
    for (const Run& r : runs) {
        highest = std::max(highest, static_cast<int>(r.level));
        if (r.level % 2 == 1) lowestOdd = std::min(lowestOdd, static_cast<int>(r.level));
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (auto at = runs.begin(); at != runs.end();) {
            if (at->level < level) {
                ++at;
                continue;
            }
            auto stretch = at;
            while (stretch != runs.end() && stretch->level >= level) ++stretch;
            std::reverse(at, stretch);
            at = stretch;
        }
    }

    const Buffer buffer;
    hb_buffer_t* b = buffer.buffer;
    std::int64_t units[kFaces] = {};
    for (const Run& run : runs) {
        const std::size_t start = run.start, end = run.end;
        const HbFace& face = FaceOf(faces[start]);
        const double scale = face.Scale(size);
        hb_buffer_clear_contents(b);
        hb_buffer_add_codepoints(b, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(start),
                                 static_cast<int>(end - start));
        hb_buffer_set_direction(b, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        const hb_script_t script = IsRealScript(scripts[start]) ? scripts[start] : HB_SCRIPT_LATIN;
        hb_buffer_set_script(b, script);
        // No language: the system's locale must not choose the letters' forms.
        hb_shape(face.font(), b, kFeatures, FeaturesOff(script));
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &count);
        const hb_glyph_position_t* at = hb_buffer_get_glyph_positions(b, &count);
        for (unsigned g = 0; g < count; ++g) {
            units[faces[start]] += at[g].x_advance;
            line.glyphs.push_back({faces[start], info[g].codepoint, static_cast<double>(at[g].x_advance) * scale,
                                   static_cast<double>(at[g].x_offset) * scale,
                                   static_cast<double>(at[g].y_offset) * scale, own == kBoldFace && faces[start] != own});
        }
    }
    for (int f = 0; f < kFaces; ++f)
        if (units[f] != 0) line.width += static_cast<double>(units[f]) * FaceOf(f).Scale(size);
    return line;
}

bool NeedsFallback(std::string_view utf8, Weight weight) {
    if (PlainText(utf8)) return false;
    const HbFace& own = FaceOf(weight == Weight::Bold ? kBoldFace : kRegularFace);
    bool needs = false;
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) {
        if (!needs && cp >= 0x20 && !own.Has(cp)) needs = true;
    });
    return needs && !FallbackFontFile().empty();
}

std::vector<char32_t> Undrawable(std::string_view utf8) {
    std::vector<char32_t> missing;
    if (PlainText(utf8)) return missing;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t, std::size_t) {
        // Controls are not drawn, and neither are the characters that only
        // steer the shaping (joiners, direction marks, variation selectors).
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return;
        if (hb_unicode_general_category(unicode, cp) == HB_UNICODE_GENERAL_CATEGORY_FORMAT) return;
        if ((cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF)) return;
        if (FaceOf(kRegularFace).Has(cp) || FaceOf(kFallbackFace).Has(cp)) return;
        if (std::find(missing.begin(), missing.end(), cp) == missing.end()) missing.push_back(cp);
    });
    return missing;
}

std::span<const std::uint8_t> FaceFile(int face) {
    if (face == kBoldFace) return BoldFontFile();
    if (face == kFallbackFace) return FallbackFontFile();
    return RegularFontFile();
}

std::vector<std::size_t> CutPoints(std::string_view utf8) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<std::size_t> cuts;
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t at, std::size_t) {
        if (at == 0 || IsMark(unicode, cp)) return;
        if (cp == 0x200D) return;  // the joiner belongs with what it joins
        cuts.push_back(at);
    });
    return cuts;
}

namespace {

bool IsSpace(char32_t cp) { return cp == U' ' || cp == 0x3000; }

// Written without spaces between words: a line may end after any of its
// characters. The ideographic punctuation and the full-width forms go with them.
bool WithoutSpaces(hb_unicode_funcs_t* unicode, char32_t cp) {
    switch (hb_unicode_script(unicode, cp)) {
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
        case HB_SCRIPT_BOPOMOFO:
        case HB_SCRIPT_YI: return true;
        default: return (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFFEF);
    }
}

// What may not start a line: closing brackets and quotes, the stops and
// commas, the small kana and the marks of length and repetition.
bool NoBreakBefore(hb_unicode_funcs_t* unicode, char32_t cp) {
    switch (hb_unicode_general_category(unicode, cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION:
        case HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION: return true;
        default: break;
    }
    static constexpr std::u32string_view kClosing =
        U"!),.:;?]}\u3001\u3002\u3005\u303B\u309D\u309E\u30FB\u30FC\u30FD\u30FE\uFF01\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F"
        U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
        U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6";
    return kClosing.find(cp) != std::u32string_view::npos;
}

bool NoBreakAfter(hb_unicode_funcs_t* unicode, char32_t cp) {
    switch (hb_unicode_general_category(unicode, cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION:
        case HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION: return true;
        default: return false;
    }
}

bool IsLetter(hb_unicode_funcs_t* unicode, char32_t cp) {
    switch (hb_unicode_general_category(unicode, cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
        case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER: return true;
        default: return false;
    }
}

}  // namespace

std::vector<std::size_t> LineBreaks(std::string_view utf8) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<std::size_t> breaks;
    char32_t before = 0, last = 0;  // the two characters before this one
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t at, std::size_t) {
        if (at > 0 && !IsSpace(cp) && !IsMark(unicode, cp) && cp != 0x200D && last != 0x200D) {
            const bool afterSpace = IsSpace(last);
            const bool afterHyphen = (last == U'-' || last == 0x2010) && IsLetter(unicode, before) && IsLetter(unicode, cp);
            const bool unspaced = (WithoutSpaces(unicode, last) || WithoutSpaces(unicode, cp)) && !NoBreakAfter(unicode, last);
            if ((afterSpace || afterHyphen || unspaced) && !NoBreakBefore(unicode, cp)) breaks.push_back(at);
        }
        before = last;
        last = cp;
    });
    return breaks;
}

}  // namespace rostermark::drawing

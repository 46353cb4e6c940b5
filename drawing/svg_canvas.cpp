// The SVG backend: one element per drawing call, text as <text> so that it
// stays searchable and selectable. Numbers are written to 1/100 pixel by our
// own formatting, so that the document is the same bytes on every system.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "drawing/canvas.hpp"
#include "drawing/font.hpp"
#include "drawing/font_files.hpp"
#include "drawing/glyphs.hpp"
#include "drawing/png.hpp"
#include "drawing/shaping.hpp"

namespace rostermark::drawing {

namespace {

// Rounds to whole hundredths first and builds the digits from integers, so no locale or library
// formatting takes part. Trailing zeros are dropped: 7.05 becomes 705 and gives "7.05", 2.5 gives
// "2.5", 3 gives "3".
std::string Number(double v) {
    // llround has no defined result for NaN or infinity, so these are written as 0.
    if (!std::isfinite(v)) v = 0;
    const long long hundredths = std::llround(v * 100);
    const long long whole = (hundredths < 0 ? -hundredths : hundredths) / 100;
    const long long part = (hundredths < 0 ? -hundredths : hundredths) % 100;
    // The sign comes from the rounded value and is written apart from the digits: -0.5 keeps its
    // minus although its whole part is 0, while -0.004 rounds to 0 and gives "0", not "-0".
    std::string text = hundredths < 0 ? "-" : "";
    text += std::to_string(whole);
    if (part != 0) {
        text += '.';
        text += static_cast<char>('0' + part / 10);
        if (part % 10 != 0) text += static_cast<char>('0' + part % 10);
    }
    return text;
}

// Alpha is not part of the result; callers write it beside this with Opacity.
std::string Hex(Color c) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (std::uint8_t v : {c.r, c.g, c.b}) {
        text += kDigits[v >> 4];
        text += kDigits[v & 15];
    }
    return text;
}

// The result brings its own leading space, or is empty for an opaque colour, so callers can put it
// straight after a closing quote. An alpha of 128 gives 128 / 255 = 0.502, written as "0.5".
std::string Opacity(std::string_view attribute, Color c) {
    std::string text;
    if (c.a == 255) return text;
    text.append(" ").append(attribute).append("=\"").append(Number(c.a / 255.0)).append("\"");
    return text;
}

// Character data and attribute values: the five references; characters XML
// does not allow (C0 controls but tab, U+FFFE, U+FFFF) become U+FFFD.
std::string XmlText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    ForEachCodePoint(utf8, [&](char32_t cp, std::size_t at, std::size_t length) {
        switch (cp) {
            case '&': out += "&amp;"; return;
            case '<': out += "&lt;"; return;
            case '>': out += "&gt;"; return;
            case '"': out += "&quot;"; return;
            case '\'': out += "&#39;"; return;
            default: break;
        }
        // Line feeds and carriage returns are below 0x20 as well, so a text never breaks the line
        // of its element.
        if ((cp < 0x20 && cp != '\t') || cp == 0xFFFE || cp == 0xFFFF)
            out += kReplacementCharacter;
        else
            out.append(utf8.substr(at, length));
    });
    return out;
}

// Uppercase commands take absolute coordinates, and the command letters themselves separate the
// segments: a move to (1, 2) and a line to (3.5, 4) give "M1 2L3.5 4". A cubic writes its two
// control points before its end point.
std::string PathData(const Path& path) {
    std::string d;
    const auto point = [&](Point p) { d.append(Number(p.x)).append(" ").append(Number(p.y)); };
    for (const Path::Segment& s : path.segments()) {
        switch (s.kind) {
            case Path::Kind::Move: d += 'M'; point(s.p[0]); break;
            case Path::Kind::Line: d += 'L'; point(s.p[0]); break;
            case Path::Kind::Cubic:
                d += 'C';
                point(s.p[0]);
                d += ' ';
                point(s.p[1]);
                d += ' ';
                point(s.p[2]);
                break;
            case Path::Kind::Close: d += 'Z'; break;
        }
    }
    return d;
}

// Each three bytes become four characters of six bits, with '=' in place of those that have no
// byte behind them. The single byte 0x4D makes n = 0x4D0000, whose top sextets are 19 and 16, so
// the result is "TQ==".
std::string Base64(const std::vector<std::uint8_t>& bytes) {
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16 |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// Elements gather in text_ in the order of the calls, which is also the order SVG paints them,
// later ones on top. Finish puts the closing tag into that same buffer, so it must come once,
// after the last drawing call.
class Svg final : public Canvas {
public:
    Svg(int width, int height, Color background) : Canvas(width, height) {
        // The document's head comes at the end, when the fonts it names are known.
        const std::string w = std::to_string(width), h = std::to_string(height);
        // Written first so that it lies beneath everything drawn later.
        Add({"<rect width=\"", w, "\" height=\"", h, "\" fill=\"", Hex(background), "\"",
             Opacity("fill-opacity", background), "/>\n"});
    }

    void Fill(const Path& path, Color color) override {
        if (path.empty()) return;
        Add({"<path d=\"", PathData(path), "\" fill=\"", Hex(color), "\"", Opacity("fill-opacity", color),
             "/>\n"});
    }

    void StrokePath(const Path& path, const Stroke& stroke) override {
        if (path.empty()) return;
        // SVG fills a path with black unless told otherwise, hence the explicit "none". The
        // element stays open over the next calls so that optional attributes can join it.
        Add({"<path d=\"", PathData(path), "\" fill=\"none\" stroke=\"", Hex(stroke.color), "\"",
             Opacity("stroke-opacity", stroke.color), " stroke-width=\"", Number(stroke.width),
             "\" stroke-linejoin=\"round\""});
        if (stroke.cap == LineCap::Round) Add({" stroke-linecap=\"round\""});
        if (!stroke.dashes.empty()) {
            Add({" stroke-dasharray=\""});
            for (std::size_t i = 0; i < stroke.dashes.size(); ++i)
                Add({i > 0 ? " " : "", Number(stroke.dashes[i])});
            Add({"\""});
        }
        Add({"/>\n"});
    }

    void Text(std::string_view utf8, Point at, const TextStyle& style) override {
        if (utf8.empty()) return;
        // Once set, the flag stays set for the whole document, and later texts skip the scan.
        if (!fallback_ && NeedsFallback(utf8, style.weight)) fallback_ = true;
        Add({"<text x=\"", Number(at.x), "\" y=\"", Number(at.y), "\" font-size=\"", Number(style.size), "\""});
        if (style.weight == Weight::Bold) Add({" font-weight=\"bold\""});
        // A line that runs right to left (its first letter Hebrew or Arabic)
        // says so, as the raster backend orders it; its start is then its
        // right end, so the anchors change sides to keep the place drawn.
        Anchor anchor = style.anchor;
        if (RightToLeft(utf8)) {
            Add({" direction=\"rtl\""});
            // A Hebrew text anchored Start at x = 100 must reach rightwards from 100. Written
            // right to left its start is the right edge, so "end" is what pins the left edge to
            // 100.
            if (anchor != Anchor::Middle) anchor = anchor == Anchor::Start ? Anchor::End : Anchor::Start;
        }
        if (anchor == Anchor::Middle) Add({" text-anchor=\"middle\""});
        if (anchor == Anchor::End) Add({" text-anchor=\"end\""});
        // Start is SVG's default, so it is spelled out only when an End anchor was turned around.
        if (anchor == Anchor::Start && style.anchor != Anchor::Start) Add({" text-anchor=\"start\""});
        // Without a fill attribute SVG draws black, so leaving it out is right only while Color{}
        // is black.
        if (!(style.color == Color{})) Add({" fill=\"", Hex(style.color), "\""});
        Add({Opacity("fill-opacity", style.color), ">", XmlText(utf8), "</text>\n"});
    }

    void DrawImage(const Image& image, double x, double y, double w, double h) override {
        // The sizes are widened before multiplying, so the product is not computed in int. A 2 by
        // 3 image needs exactly 24 bytes; one that does not match draws nothing.
        if (image.width <= 0 || image.height <= 0 ||
            image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
            return;
        // The picture is embedded as PNG data, so the document needs no other file, and it is
        // stretched to exactly w by h whatever its own proportions.
        Add({"<image x=\"", Number(x), "\" y=\"", Number(y), "\" width=\"", Number(w), "\" height=\"", Number(h),
             "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64,",
             Base64(EncodePng(image.width, image.height, 4, image.rgba)), "\"/>\n"});
    }

    std::vector<std::uint8_t> Finish() override {
        Add({"</svg>\n"});
        // The fonts the raster backend draws with, in the order it tries them:
        // the fallback font only where a text needs it.
        const std::string w = std::to_string(width()), h = std::to_string(height());
        // Family names take single quotes because the list goes inside a double-quoted attribute.
        const std::string fonts =
            fallback_ ? std::string("'DejaVu Sans', '") + kFallbackFontFamily + "', Verdana, sans-serif"
                      : std::string("'DejaVu Sans', Verdana, sans-serif");
        std::string head;
        // The viewBox repeats the width and height, making one user unit one pixel. The xml:space
        // on the root keeps runs of spaces in every text below it.
        for (std::string_view part :
             {std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
              std::string_view("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\""),
              std::string_view(w), std::string_view("\" height=\""), std::string_view(h),
              std::string_view("\" viewBox=\"0 0 "), std::string_view(w), std::string_view(" "), std::string_view(h),
              std::string_view("\" font-family=\""), std::string_view(fonts),
              std::string_view("\" xml:space=\"preserve\">\n")})
            head.append(part);
        std::vector<std::uint8_t> file;
        file.reserve(head.size() + text_.size());
        file.insert(file.end(), head.begin(), head.end());
        file.insert(file.end(), text_.begin(), text_.end());
        return file;
    }

private:
    // The views may point into temporary strings such as Number's result. Those live until the end
    // of the calling statement, and the bytes are copied here before that.
    void Add(std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts) text_.append(part);
    }

    std::string text_;
    bool fallback_ = false;  // whether a text needs the fallback font
};

}  // namespace

std::unique_ptr<Canvas> SvgCanvas(int width, int height, Color background) {
    return std::make_unique<Svg>(width, height, background);
}

}  // namespace rostermark::drawing

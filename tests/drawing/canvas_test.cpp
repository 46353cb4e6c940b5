// The two backends of the canvas: SVG that keeps its texts as escaped text,
// and PNG images that come out the same for the same drawing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "drawing/canvas.hpp"
#include "drawing/png.hpp"

namespace rostermark::drawing {
namespace {

using testing::HasSubstr;
using testing::Not;

// Draws fixed pictures on a canvas and examines the file bytes that Finish returns once the draw
// calls are done. SVG bytes are searched as text, while PNG bytes are compared whole or through
// the few header fields that HeaderOf reads. DrawAll serves both backends, so one set of calls
// covers their shapes, dashes, text and images. The banded writer is held to the output of the
// ordinary raster canvas, and the encoder is also called directly to see which colour type it
// picks.
std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A drawing of every kind of call.
void DrawAll(Canvas& c) {
    c.Fill(Path::RoundedRectangle(10, 10, 200, 60, 8), Rgb(0xf4f5f7));
    // The right edge lies at 10.5 + 200 = 210.5, which is the number the SVG test looks for in the
    // path. The empty braces mean no dashes.
    c.StrokePath(Path::Rectangle(10.5, 10.5, 200, 60), {1.5, Rgb(0x8a3b22), LineCap::Butt, {}});
    Path curve;
    curve.MoveTo({20, 100}).CubicTo({60, 80}, {120, 120}, {200, 100});
    c.StrokePath(curve, {2, Rgb(0x1f252d), LineCap::Round, {6, 3}});
    c.Text("Taifun: Moscow", {20, 40}, {14, Weight::Bold, Rgb(0x1f252d), Anchor::Start});
    c.Text("cap 3000", {210, 60}, {11, Weight::Regular, Rgb(0x5d6672), Anchor::End});
    // Four RGBA pixels, 16 bytes: red, green, blue, and white at about half opacity. Drawn at 40
    // by 40, each covers 20 by 20.
    Image image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}};
    c.DrawImage(image, 220, 10, 40, 40);
}

TEST(SvgCanvas, WritesTextAsEscapedText) {
    auto c = SvgCanvas(300, 150, Rgb(0xffffff));
    DrawAll(*c);
    // Besides the markup characters this holds the control character 1, which XML 1.0 does not
    // allow even in escaped form. It must come out as U+FFFD, the bytes EF BF BD in the check
    // below.
    c->Text("<b>&\"'\x01", {0, 10}, {});
    const std::string svg = Text(c->Finish());
    // rfind with start position 0 can match at the beginning alone, so this tests a prefix.
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_THAT(svg, HasSubstr("width=\"300\" height=\"150\" viewBox=\"0 0 300 150\""));
    EXPECT_THAT(svg, HasSubstr(">Taifun: Moscow</text>"));
    EXPECT_THAT(svg, HasSubstr("font-weight=\"bold\""));
    EXPECT_THAT(svg, HasSubstr("text-anchor=\"end\""));
    EXPECT_THAT(svg, HasSubstr(">&lt;b&gt;&amp;&quot;&#39;\xEF\xBF\xBD</text>"));
    EXPECT_THAT(svg, HasSubstr("stroke-dasharray=\"6 3\""));
    EXPECT_THAT(svg, HasSubstr("M20 100C60 80 120 120 200 100"));  // numbers without needless digits
    EXPECT_THAT(svg, HasSubstr("M10.5 10.5L210.5 10.5"));
    // These letters are the base64 form of the PNG signature: the image is embedded in the SVG as
    // a PNG, so the drawing needs no second file.
    EXPECT_THAT(svg, HasSubstr("href=\"data:image/png;base64,iVBORw0KGgo"));
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// Width, height and colour type from a PNG file's IHDR chunk.
struct Header {
    std::uint32_t width = 0, height = 0;
    // Stays -1 when the bytes are no PNG header, a value no real colour type has.
    int colorType = -1;
};
Header HeaderOf(const std::vector<std::uint8_t>& png) {
    const auto be32 = [&](std::size_t at) {
        // PNG stores its numbers with the high byte first. Each byte is widened to 32 unsigned
        // bits before the shift, since a byte promoted to int could overflow when shifted by 24.
        return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 | std::uint32_t{png[at + 2]} << 8 |
               png[at + 3];
    };
    // 33 bytes are the 8 of the signature plus the whole IHDR chunk: 4 length, 4 type, 13 data, 4
    // checksum. The data starts at 16, with width at 16, height at 20, bit depth at 24 and colour
    // type at 25.
    if (png.size() < 33 || std::string(png.begin() + 12, png.begin() + 16) != "IHDR") return {};
    return {be32(16), be32(20), png[25]};
}

TEST(RasterCanvas, GivesTheSamePngForTheSameDrawing) {
    const auto draw = [] {
        auto c = RasterCanvas(300, 150, Rgb(0xffffff));
        DrawAll(*c);
        return c->Finish();
    };
    const std::vector<std::uint8_t> png = draw();
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // ASSERT, because the comparison after it reads eight bytes from the file.
    ASSERT_GT(png.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    const Header h = HeaderOf(png);
    EXPECT_EQ(h.width, 300u);
    EXPECT_EQ(h.height, 150u);
    EXPECT_EQ(h.colorType, 3) << "few colours: a palette";
    // A second canvas drawn from scratch must give identical bytes, so nothing such as a time or
    // leftover state may enter the file.
    EXPECT_EQ(draw(), png);
    EXPECT_NE(Text(png).find("IEND"), std::string::npos);
}

// Characters the built-in font lacks are drawn with the fallback font: two
// Chinese names give two pictures, neither of them a row of boxes, and a
// bold one is drawn thicker (the font has no bold). The SVG names the fallback font after the built-in
// one only when a text needs it.
TEST(Canvas, DrawsChineseWithTheFallbackFont) {
    const auto png = [](std::string_view text, Weight weight) {
        auto c = RasterCanvas(120, 30, Rgb(0xffffff));
        c->Text(text, {5, 20}, {14, weight, Rgb(0x1f252d), Anchor::Start});
        return c->Finish();
    };
    const std::string tanks = "\xE5\x9D\xA6\xE5\x85\x8B\xE8\x90\xA5", infantry = "\xE6\xAD\xA5\xE5\x85\xB5\xE5\x9B\xA2";
    const std::string boxes = "\xEE\x80\x80\xEE\x80\x81\xEE\x80\x82";  // three private-use characters
    EXPECT_NE(png(tanks, Weight::Regular), png(infantry, Weight::Regular));
    EXPECT_NE(png(tanks, Weight::Regular), png(boxes, Weight::Regular));
    EXPECT_NE(png(tanks, Weight::Bold), png(boxes, Weight::Bold));
    EXPECT_NE(png(tanks, Weight::Bold), png(tanks, Weight::Regular)) << "bold is thickened, as browsers do";

    const auto svg = [](std::string_view text) {
        auto c = SvgCanvas(120, 30, Rgb(0xffffff));
        c->Text("Panzer", {5, 10}, {});
        c->Text(text, {5, 20}, {});
        return Text(c->Finish());
    };
    EXPECT_THAT(svg(tanks), HasSubstr("font-family=\"'DejaVu Sans', 'Droid Sans Fallback', Verdana, sans-serif\""));
    EXPECT_THAT(svg("Panzer IV"), HasSubstr("font-family=\"'DejaVu Sans', Verdana, sans-serif\""));
    EXPECT_THAT(svg("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"), Not(HasSubstr("Droid")));  // Hebrew: DejaVu has it
}

// A line whose first letter is Hebrew or Arabic runs right to left in the
// SVG too, its anchor on the same side of the text as the raster's.
TEST(SvgCanvas, MarksRightToLeftLines) {
    auto c = SvgCanvas(200, 60, Rgb(0xffffff));
    c->Text("\xD7\x98\xD7\xA0\xD7\xA7 12", {5, 20}, {});
    c->Text("\xD8\xAF\xD8\xA8\xD8\xA7\xD8\xA8\xD8\xA9", {195, 40}, {13, Weight::Regular, {}, Anchor::End});
    c->Text("Panzer \xD7\x98\xD7\xA0\xD7\xA7", {100, 55}, {13, Weight::Regular, {}, Anchor::Middle});
    const std::string svg = Text(c->Finish());
    EXPECT_THAT(svg, HasSubstr("<text x=\"5\" y=\"20\" font-size=\"13\" direction=\"rtl\" text-anchor=\"end\">"));
    EXPECT_THAT(svg, HasSubstr("<text x=\"195\" y=\"40\" font-size=\"13\" direction=\"rtl\" text-anchor=\"start\">"));
    EXPECT_THAT(svg, HasSubstr("<text x=\"100\" y=\"55\" font-size=\"13\" text-anchor=\"middle\">Panzer "));
}

// A picture is the file of one canvas drawn whole, on either backend. A tall
// PNG, drawn in bands of rows on several threads, is the picture drawn whole
// byte for byte: shapes, strokes, text and images that cross the bands' edges
// included. What the drawing raises reaches the caller as it was raised.
TEST(DrawPicture, GivesTheFileOfTheWholeCanvas) {
    const auto draw = [](Canvas& c) {
        for (int y = -60; y < 4096; y += 256) {  // every band's edge crossed
            c.Fill(Path::RoundedRectangle(10, y + 10, 200, 60, 8), Rgb(0xf4f5f7 - static_cast<std::uint32_t>(y & 0xff)));
            Path curve;
            curve.MoveTo({20, y + 100.0}).CubicTo({60, y + 80.0}, {120, y + 420.0}, {280, y + 100.0});
            c.StrokePath(curve, {2.5, Rgb(0x1f252d), LineCap::Round, y % 512 == 0 ? std::vector<double>{6, 3} : std::vector<double>{}});
            c.Text("Taifun: Moscow gjpqy", {20, y + 60.5}, {40, Weight::Bold, Rgb(0x8a3b22), Anchor::Start});
            c.Fill(Path::Rectangle(230.25, y + 30.5, 40, 300), Color{0x20, 0x60, 0xa0, 128});
        }
        Image image{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}};
        c.DrawImage(image, 250, 400, 40, 900);
    };
    for (int height : {4096, 300}) {
        for (Backend backend : {Backend::Png, Backend::Svg}) {
            auto whole = MakeCanvas(backend, 300, height, Rgb(0xffffff));
            draw(*whole);
            EXPECT_EQ(DrawPicture(backend, 300, height, Rgb(0xffffff), draw), whole->Finish()) << height;
        }
        EXPECT_EQ(HeaderOf(DrawPicture(Backend::Png, 300, height, Rgb(0xffffff), draw)).height,
                  static_cast<std::uint32_t>(height));
    }
    struct NoRoom : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    for (Backend backend : {Backend::Png, Backend::Svg}) {
        std::string raised;
        try {
            DrawPicture(backend, 300, 4096, Rgb(0xffffff), [](Canvas& c) {
                c.Fill(Path::Rectangle(0, 4000, 10, 10), Rgb(0));
                throw NoRoom("no room");
            });
        } catch (const NoRoom& e) {
            raised = e.what();
        }
        EXPECT_EQ(raised, "no room");
        EXPECT_THROW(DrawPicture(backend, 0, 10, Rgb(0), [](Canvas&) {}), std::logic_error);
        EXPECT_THROW(DrawPicture(backend, 10, kMaxPictureSide + 1, Rgb(0), [](Canvas&) {}), std::logic_error);
    }
}

// Strokes with a piece whose points all fall on one point of the
// rasteriser's grid (a 64th of a pixel): such a piece draws nothing, and the
// rest of the stroke is drawn as without it.
struct CollapsedCase {
    const char* label;
    Path path;       // with the collapsed piece
    Path without;    // the same drawing less that piece
    std::vector<double> dashes;
};
void PrintTo(const CollapsedCase& c, std::ostream* os) { *os << c.label; }

Path Line(Point a, Point b) { return Path().MoveTo(a).LineTo(b); }

class CollapsedStrokeTest : public testing::TestWithParam<CollapsedCase> {};

TEST_P(CollapsedStrokeTest, DrawsTheRest) {
    const CollapsedCase& c = GetParam();
    const auto draw = [&](const Path& path) {
        auto canvas = RasterCanvas(80, 60, Rgb(0xffffff));
        canvas->StrokePath(path, {1.2, Rgb(0x5d6672), LineCap::Butt, c.dashes});
        canvas->StrokePath(path, {2.6, Rgb(0x3d5a80), LineCap::Round, c.dashes});
        return canvas->Finish();
    };
    const std::vector<std::uint8_t> png = draw(c.path);
    EXPECT_EQ(png, draw(c.without));
    auto blank = RasterCanvas(80, 60, Rgb(0xffffff));
    EXPECT_NE(png, blank->Finish()) << "the rest is drawn";
}

Path Joined(Path a, const Path& b) {
    for (const Path::Segment& s : b.segments()) {
        if (s.kind == Path::Kind::Move) a.MoveTo(s.p[0]);
        else if (s.kind == Path::Kind::Line) a.LineTo(s.p[0]);
        else if (s.kind == Path::Kind::Cubic) a.CubicTo(s.p[0], s.p[1], s.p[2]);
        else a.Close();
    }
    return a;
}

const Path kRest = Line({10, 40}, {70, 30});

INSTANTIATE_TEST_SUITE_P(
    Pieces, CollapsedStrokeTest,
    testing::Values(
        // 5 on, 3 off: the second dash begins 0.001 before the line's end.
        CollapsedCase{"dash", Line({10, 10}, {18.001, 10}), Line({10, 10}, {18, 10}), {5, 3}},
        CollapsedCase{"dash after a bend",
                      Path().MoveTo({10, 10}).LineTo({14, 10}).LineTo({14, 14.001}),
                      Path().MoveTo({10, 10}).LineTo({14, 10}).LineTo({14, 14}), {5, 3}},
        CollapsedCase{"open line", Joined(Line({30, 20}, {30.004, 20.004}), kRest), kRest, {}},
        CollapsedCase{"closed line", Joined(Line({30, 20}, {30.004, 20}).Close(), kRest), kRest, {}},
        CollapsedCase{"cubic", Joined(Path().MoveTo({30, 20}).CubicTo({30.01, 20}, {30.02, 20}, {30.03, 20}), kRest),
                      kRest, {}},
        CollapsedCase{"lines then a cubic",
                      Joined(Path().MoveTo({30, 20}).LineTo({30.001, 20}).CubicTo({30.01, 20}, {30.01, 20.01}, {30, 20}).Close(),
                             kRest),
                      kRest, {}}),
    [](const auto& info) { return std::to_string(info.index); });

// A dashed line 6000 pixels long crosses each of its rows 1500 times, more
// than the rasteriser keeps of a row at once. It is drawn as its pieces
// are drawn alone, and what the same stroke draws on the rows below it
// (a short line) is drawn once.
TEST(RasterCanvas, DrawsARowCrossedThousandsOfTimes) {
    constexpr int kWidth = 6000;
    const Stroke dashed{2.6, Rgb(0x3d5a80), LineCap::Butt, {5, 3}};
    Path line;
    line.MoveTo({0, 10.3}).LineTo({kWidth, 10.3}).MoveTo({3000.5, 20}).LineTo({3000.5, 58});
    auto whole = RasterCanvas(kWidth, 60, Rgb(0xffffff));
    whole->StrokePath(line, dashed);
    auto pieces = RasterCanvas(kWidth, 60, Rgb(0xffffff));
    for (int x = 0; x < kWidth; x += 600)  // whole periods of the pattern each
        pieces->StrokePath(Line({static_cast<double>(x), 10.3}, {x + 600.0, 10.3}), dashed);
    pieces->StrokePath(Line({3000.5, 20}, {3000.5, 58}), dashed);
    const std::vector<std::uint8_t> png = pieces->Finish();
    EXPECT_EQ(whole->Finish(), png);
    EXPECT_NE(RasterCanvas(kWidth, 60, Rgb(0xffffff))->Finish(), png);
}

TEST(EncodePng, WritesFullColourPastTwoHundredAndFiftySixColours) {
    std::vector<std::uint8_t> pixels;
    // The low and high byte of i make each of the 1024 pixels a different colour.
    for (int i = 0; i < 32 * 32; ++i) pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 7});
    EXPECT_EQ(HeaderOf(EncodePng(32, 32, 3, pixels)).colorType, 2);
    // The first 256 pixels differ in their first byte, so this is exactly the largest count a
    // palette can hold.
    pixels.resize(16 * 16 * 3);
    EXPECT_EQ(HeaderOf(EncodePng(16, 16, 3, pixels)).colorType, 3);
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
    // One colour throughout, yet four channels give colour type 6 and not a palette.
    EXPECT_EQ(HeaderOf(EncodePng(4, 4, 4, rgba)).colorType, 6);
    // 4 by 5 pixels of 4 channels need 80 bytes and the buffer has 64. A mismatch is the caller's
    // mistake, hence logic_error.
    EXPECT_THROW(EncodePng(4, 5, 4, rgba), std::logic_error);
}

TEST(Canvas, RefusesSizesPastTheLimit) {
    for (Backend b : {Backend::Svg, Backend::Png}) {
        EXPECT_THROW(MakeCanvas(b, 0, 10, Rgb(0)), std::logic_error);
        // The limit itself is allowed and one more is refused. The accepted picture below is 1
        // wide, which keeps its pixel buffer small.
        EXPECT_THROW(MakeCanvas(b, 10, kMaxPictureSide + 1, Rgb(0)), std::logic_error);
        EXPECT_NO_THROW(MakeCanvas(b, 1, kMaxPictureSide, Rgb(0)));
    }
}

}  // namespace
}  // namespace rostermark::drawing

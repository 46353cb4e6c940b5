#pragma once
// The canvas every picture is drawn on: filled and stroked paths, text and
// images, in pixels with y downwards. Each output format is a backend of it
// (SvgCanvas, RasterCanvas), and the drawing code never knows which, so the
// card, the campaign map and later pictures are drawn once for all formats.
// Text is measured with the font both backends draw (drawing/font.hpp), so
// that what the drawing code lays out is what comes out.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rostermark::drawing {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

// "#1f252d" and the like; a wrong text is a fault of ours.
constexpr Color Rgb(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
}

struct Point {
    double x = 0, y = 0;
};

// Straight and cubic Bézier segments in subpaths, each begun by MoveTo.
class Path {
public:
    enum class Kind { Move, Line, Cubic, Close };
    struct Segment {
        Kind kind;
        Point p[3];  // Move, Line: p[0]; Cubic: two control points, then the end
    };

    Path& MoveTo(Point p);
    Path& LineTo(Point p);
    Path& CubicTo(Point c1, Point c2, Point to);
    Path& Close();

    static Path Rectangle(double x, double y, double w, double h);
    static Path RoundedRectangle(double x, double y, double w, double h, double radius);

    const std::vector<Segment>& segments() const { return segments_; }
    bool empty() const { return segments_.empty(); }

private:
    std::vector<Segment> segments_;
};

enum class LineCap { Butt, Round };

struct Stroke {
    double width = 1;
    Color color;
    LineCap cap = LineCap::Butt;
    std::vector<double> dashes;  // on, off, on, ... lengths; empty for a solid line
};

enum class Weight { Regular, Bold };
enum class Anchor { Start, Middle, End };

struct TextStyle {
    double size = 13;  // pixels per em
    Weight weight = Weight::Regular;
    Color color;
    Anchor anchor = Anchor::Start;
};

// Pixels in rows from the top, four bytes each (red, green, blue, alpha).
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {}
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    virtual void Fill(const Path& path, Color color) = 0;
    virtual void StrokePath(const Path& path, const Stroke& stroke) = 0;
    // One line of UTF-8 text on the baseline at `at`; control characters are
    // the caller's to remove.
    virtual void Text(std::string_view utf8, Point at, const TextStyle& style) = 0;
    // The image scaled into the rectangle (x, y, w, h).
    virtual void DrawImage(const Image& image, double x, double y, double w, double h) = 0;
    // The file: an SVG document or a PNG image.
    virtual std::vector<std::uint8_t> Finish() = 0;

private:
    int width_, height_;
};

// The largest picture on either side, and the smallest.
inline constexpr int kMaxPictureSide = 10000;

// A canvas of width x height pixels (1 to kMaxPictureSide each) filled with
// `background`, written as SVG (text as <text>) or as a PNG image.
std::unique_ptr<Canvas> SvgCanvas(int width, int height, Color background);
std::unique_ptr<Canvas> RasterCanvas(int width, int height, Color background);

enum class Backend { Svg, Png };

// A canvas of `backend`, for a caller that draws on it and finishes it.
std::unique_ptr<Canvas> MakeCanvas(Backend backend, int width, int height, Color background);

// The file of a picture of width x height pixels (1 to kMaxPictureSide
// each) filled with `background` and drawn by `draw`, on `backend`: every
// picture is made by this one call. A tall PNG is drawn in bands of rows on
// a few threads: `draw` is then called once for each band, each time with a
// canvas of the whole picture that keeps only that band, so it must draw the
// same each time and change nothing it shares. The pixels are those of one
// canvas drawn whole (each pixel sees every drawing step, in order). What
// `draw` raises reaches the caller (of the first band that raised).
std::vector<std::uint8_t> DrawPicture(Backend backend, int width, int height, Color background,
                                      const std::function<void(Canvas&)>& draw);

}  // namespace rostermark::drawing

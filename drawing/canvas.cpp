/*
 * Builds outlines as lists of segments and chooses the backend that draws them. Each path step
 * appends one segment and returns the same path, so shapes are written as chains. Both ways to a
 * picture check its size first; DrawPicture then passes the caller's function to the PNG band
 * writer, or runs it once on an SVG canvas and returns the finished bytes.
 */
#include "drawing/canvas.hpp"

#include <stdexcept>
#include <string>

#include "drawing/png.hpp"

namespace rostermark::drawing {

Path& Path::MoveTo(Point p) {
    segments_.push_back({Kind::Move, {p, {}, {}}});
    return *this;
}

Path& Path::LineTo(Point p) {
    segments_.push_back({Kind::Line, {p, {}, {}}});
    return *this;
}

Path& Path::CubicTo(Point c1, Point c2, Point to) {
    segments_.push_back({Kind::Cubic, {c1, c2, to}});
    return *this;
}

Path& Path::Close() {
    segments_.push_back({Kind::Close, {}});
    return *this;
}

Path Path::Rectangle(double x, double y, double w, double h) {
    Path p;
    p.MoveTo({x, y}).LineTo({x + w, y}).LineTo({x + w, y + h}).LineTo({x, y + h}).Close();
    return p;
}

Path Path::RoundedRectangle(double x, double y, double w, double h, double r) {
    if (r <= 0) return Rectangle(x, y, w, h);
    // The radius is cut to half of each side, so that opposite corners never overlap: 10 x 4 with
    // radius 8 gives 5, then 2.
    if (r > w / 2) r = w / 2;
    if (r > h / 2) r = h / 2;
    // A quarter circle as one cubic: its control points sit 0.5523 of the
    // radius along the tangents.
    const double k = 0.5523 * r;
    Path p;
    // Starts past the top left corner, so the last curve ends on the starting point.
    p.MoveTo({x + r, y})
        .LineTo({x + w - r, y})
        .CubicTo({x + w - r + k, y}, {x + w, y + r - k}, {x + w, y + r})
        .LineTo({x + w, y + h - r})
        .CubicTo({x + w, y + h - r + k}, {x + w - r + k, y + h}, {x + w - r, y + h})
        .LineTo({x + r, y + h})
        .CubicTo({x + r - k, y + h}, {x, y + h - r + k}, {x, y + h - r})
        .LineTo({x, y + r})
        .CubicTo({x, y + r - k}, {x + r - k, y}, {x + r, y})
        .Close();
    return p;
}

namespace {

// Both limits are inclusive: sides of 1 and kMaxPictureSide pass, 0 throws.
void CheckSize(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
        throw std::logic_error(std::string("a picture of ")
                                   .append(std::to_string(width))
                                   .append(" x ")
                                   .append(std::to_string(height))
                                   .append(" pixels is past the limits"));
}

}  // namespace

std::unique_ptr<Canvas> MakeCanvas(Backend backend, int width, int height, Color background) {
    CheckSize(width, height);
    if (backend == Backend::Svg) return SvgCanvas(width, height, background);
    // Every backend but Svg gets a raster canvas here, while DrawPicture treats every one but Png
    // as SVG.
    return RasterCanvas(width, height, background);
}

std::vector<std::uint8_t> DrawPicture(Backend backend, int width, int height, Color background,
                                      const std::function<void(Canvas&)>& draw) {
    CheckSize(width, height);
    if (backend == Backend::Png) return DrawPngInBands(width, height, background, draw);
    const std::unique_ptr<Canvas> canvas = SvgCanvas(width, height, background);
    draw(*canvas);
    return canvas->Finish();
}

}  // namespace rostermark::drawing

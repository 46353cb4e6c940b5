// The raster backend: FreeType's smooth rasteriser fills every outline, the
// glyphs' and our paths' alike, with anti-aliased coverage; its stroker turns
// lines into outlines with round joins. Both work in integer 26.6 fixed
// point, and the blending below is integer too, so that the pixels are the
// same on every system. The pixels go to a PNG file at the end.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/canvas.hpp"
#include "drawing/font.hpp"
#include "drawing/glyphs.hpp"
#include "drawing/png.hpp"
#include "drawing/shaping.hpp"
#include "platform/parallel.hpp"

namespace rostermark::drawing {

namespace {

// 26.6 fixed point, FreeType's unit, of a pixel coordinate.
FT_Pos Fixed(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -4.0 * kMaxPictureSide, 4.0 * kMaxPictureSide);
    return static_cast<FT_Pos>(std::lround(v * 64));
}

// The subpaths of a path as lists of points, closed or open; cubics are kept
// as their control points, flagged.
struct Contour {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    bool closed = false;
};

// A dash pattern cuts lines only: cubics are first divided into this many
// straight pieces.
constexpr int kDashPieces = 16;

Point CubicAt(Point a, Point b, Point c, Point d, double t) {
    const double u = 1 - t;
    const double a3 = u * u * u, b3 = 3 * u * u * t, c3 = 3 * u * t * t, d3 = t * t * t;
    return {a.x * a3 + b.x * b3 + c.x * c3 + d.x * d3, a.y * a3 + b.y * b3 + c.y * c3 + d.y * d3};
}

// The path as polylines cut by the dash pattern (on, off, ...).
std::vector<std::vector<Point>> Dashed(const Path& path, const std::vector<double>& dashes) {
    std::vector<std::vector<Point>> lines;
    std::vector<Point> poly;
    double total = 0;
    for (double d : dashes) total += std::max(d, 0.0);
    std::vector<std::vector<Point>> out;
    if (total <= 0) return out;
    // Polylines of the subpaths first.
    Point start{}, at{};
    for (const Path::Segment& s : path.segments()) {
        switch (s.kind) {
            case Path::Kind::Move:
                if (poly.size() > 1) lines.push_back(poly);
                poly = {s.p[0]};
                start = at = s.p[0];
                break;
            case Path::Kind::Line:
                if (poly.empty()) poly.push_back(at);
                poly.push_back(s.p[0]);
                at = s.p[0];
                break;
            case Path::Kind::Cubic:
                if (poly.empty()) poly.push_back(at);
                for (int k = 1; k <= kDashPieces; ++k)
                    poly.push_back(CubicAt(at, s.p[0], s.p[1], s.p[2], static_cast<double>(k) / kDashPieces));
                at = s.p[2];
                break;
            case Path::Kind::Close:
                if (!poly.empty()) poly.push_back(start);
                if (poly.size() > 1) lines.push_back(poly);
                poly.clear();
                at = start;
                break;
        }
    }
    if (poly.size() > 1) lines.push_back(poly);
    for (const std::vector<Point>& line : lines) {
        std::size_t dash = 0;
        double left = dashes[0];  // of the current dash or gap
        bool on = true;
        std::vector<Point> piece = {line[0]};
        for (std::size_t i = 1; i < line.size(); ++i) {
            Point a = line[i - 1];
            const Point b = line[i];
            double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
            while (length > left) {
                const double t = left / length;
                a = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                length -= left;
                if (on) {
                    piece.push_back(a);
                    out.push_back(piece);
                }
                piece = {a};
                on = !on;
                dash = (dash + 1) % dashes.size();
                left = std::max(dashes[dash], 0.0);
            }
            left -= length;
            if (on) piece.push_back(b);
            else piece = {b};
        }
        if (on && piece.size() > 1) out.push_back(piece);
    }
    return out;
}

// One piece of a subpath in the stroker's units: a line to p[0], or a cubic
// through p[0] and p[1] to p[2].
struct StrokeSegment {
    bool cubic = false;
    FT_Vector p[3]{};
};

// Whether FreeType's stroker begins to stroke the subpath from `first`
// through `segments` (closed back to `first` when `closed`): a line of no
// length, and a cubic whose points lie within a unit of each other in turn,
// only move its pen. A subpath that never begins cannot be ended: the
// stroker would close a border it never opened, writing outside its own
// arrays. Such a piece (all its points on one point of the 26.6 grid) draws
// nothing and is left out.
bool StrokerBegins(FT_Vector first, const std::vector<StrokeSegment>& segments, bool closed) {
    const auto near = [](FT_Vector a, FT_Vector b) {  // the stroker's FT_IS_SMALL on both axes
        return a.x - b.x > -2 && a.x - b.x < 2 && a.y - b.y > -2 && a.y - b.y < 2;
    };
    FT_Vector pen = first;
    for (const StrokeSegment& s : segments) {
        if (!s.cubic) {
            if (s.p[0].x != pen.x || s.p[0].y != pen.y) return true;
            continue;
        }
        if (!(near(pen, s.p[0]) && near(s.p[0], s.p[1]) && near(s.p[1], s.p[2]))) return true;
        pen = s.p[2];
    }
    // Closing draws a line back to the start when the pen is not near it.
    return closed && !near(pen, first);
}

// An allocator whose elements are left as they come when made (the paper is
// written over them at once).
template <typename T>
struct Uninitialised : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = Uninitialised<U>;
    };
    Uninitialised() = default;
    template <typename U>
    explicit Uninitialised(const Uninitialised<U>&) {}
    template <typename U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class Raster final : public Canvas {
public:
    // The whole picture, in pixels of its own.
    Raster(int width, int height, Color background)
        : Canvas(width, height),
          pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3),
          rows_(pixels_.data()),
          bottom_(height) {
        // The paper, the pixels' first value, in slices of whole pixels on a
        // few threads for a tall picture: each page of its megabytes is first
        // touched with a fault of its own (some 10 ms for a history's charts
        // on a virtual machine), and the faults of threads are taken at once.
        constexpr std::size_t kSlice = std::size_t{3} << 20;
        ParallelFor((pixels_.size() + kSlice - 1) / kSlice, [&](std::size_t k) {
            Paper(pixels_.data() + k * kSlice, pixels_.data() + std::min(pixels_.size(), (k + 1) * kSlice),
                  background);
        });
        Start();
    }

    // The rows from `top` to `bottom` of a picture of width x height, kept in
    // `rows` (the first of them there); whatever is drawn elsewhere is left out.
    Raster(int width, int height, Color background, std::uint8_t* rows, int top, int bottom)
        : Canvas(width, height), rows_(rows), top_(top), bottom_(bottom) {
        Paper(rows, rows + static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top) * 3, background);
        Start();
    }

    static void Paper(std::uint8_t* p, std::uint8_t* end, Color background) {
        for (; p < end; p += 3) {
            p[0] = background.r;
            p[1] = background.g;
            p[2] = background.b;
        }
    }

    void Start() {
        if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType cannot start");
        for (Weight w : {Weight::Regular, Weight::Bold}) {
            const std::span<const std::uint8_t> file = FontFile(w);
            if (FT_New_Memory_Face(library_, file.data(), static_cast<FT_Long>(file.size()), 0,
                                   &faces_[w == Weight::Bold ? kBoldFace : kRegularFace]) != 0)
                throw std::runtime_error("the embedded font cannot be read");
        }
        if (FT_Stroker_New(library_, &stroker_) != 0) throw std::runtime_error("FreeType cannot stroke");
    }

    // The pixel at (x, y), a row this canvas keeps.
    std::uint8_t* At(long x, long y) {
        return rows_ + ((static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(width())) +
                        static_cast<std::size_t>(x)) * 3;
    }

    ~Raster() override {
        FT_Stroker_Done(stroker_);
        FT_Done_FreeType(library_);  // and its faces
    }

    void Fill(const Path& path, Color color) override {
        if (FillRectangle(path, color)) return;
        std::vector<FT_Vector> points;
        std::vector<char> tags;
        std::vector<short> ends;
        bool open = false;
        const auto add = [&](Point p, char tag) {
            points.push_back(Y(p));
            tags.push_back(tag);
            open = true;
        };
        const auto end = [&] {
            if (open && !points.empty() && (ends.empty() || ends.back() + 1 < static_cast<int>(points.size())))
                ends.push_back(static_cast<short>(points.size() - 1));
            open = false;
        };
        for (const Path::Segment& s : path.segments()) {
            if (points.size() > 30000) break;  // FreeType counts points in shorts
            switch (s.kind) {
                case Path::Kind::Move: end(); add(s.p[0], FT_CURVE_TAG_ON); break;
                case Path::Kind::Line: add(s.p[0], FT_CURVE_TAG_ON); break;
                case Path::Kind::Cubic:
                    add(s.p[0], FT_CURVE_TAG_CUBIC);
                    add(s.p[1], FT_CURVE_TAG_CUBIC);
                    add(s.p[2], FT_CURVE_TAG_ON);
                    break;
                case Path::Kind::Close: end(); break;
            }
        }
        end();
        if (ends.empty()) return;
        FT_Outline outline{};
        outline.n_points = static_cast<short>(points.size());
        outline.n_contours = static_cast<short>(ends.size());
        outline.points = points.data();
        outline.tags = tags.data();
        outline.contours = ends.data();
        outline.flags = FT_OUTLINE_NONE;
        Render(outline, color);
    }

    void StrokePath(const Path& path, const Stroke& stroke) override {
        if (stroke.width <= 0) return;
        FT_Stroker_Set(stroker_, Fixed(stroke.width / 2),
                       stroke.cap == LineCap::Round ? FT_STROKER_LINECAP_ROUND : FT_STROKER_LINECAP_BUTT,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Stroker_Rewind(stroker_);
        bool begun = false;
        std::vector<StrokeSegment> segments;
        const auto subpath = [&](FT_Vector first, bool closed) {
            if (!StrokerBegins(first, segments, closed)) return;
            Check(FT_Stroker_BeginSubPath(stroker_, &first, closed ? 0 : 1), "begin a line");
            for (StrokeSegment& s : segments) {
                if (s.cubic) Check(FT_Stroker_CubicTo(stroker_, &s.p[0], &s.p[1], &s.p[2]), "stroke a curve");
                else Check(FT_Stroker_LineTo(stroker_, &s.p[0]), "stroke a line");
            }
            Check(FT_Stroker_EndSubPath(stroker_), "end a line");
            begun = true;
        };
        if (!stroke.dashes.empty()) {
            for (const std::vector<Point>& line : Dashed(path, stroke.dashes)) {
                segments.clear();
                for (std::size_t i = 1; i < line.size(); ++i) segments.push_back({false, {Y(line[i])}});
                subpath(Y(line[0]), false);
            }
        } else {
            // A subpath is open until Close; FreeType wants to know before it starts.
            const auto& segs = path.segments();
            for (std::size_t i = 0; i < segs.size(); ++i) {
                if (segs[i].kind != Path::Kind::Move) continue;
                std::size_t j = i + 1;
                while (j < segs.size() && segs[j].kind != Path::Kind::Move && segs[j].kind != Path::Kind::Close) ++j;
                const bool closed = j < segs.size() && segs[j].kind == Path::Kind::Close;
                segments.clear();
                for (std::size_t k = i + 1; k < j; ++k) {
                    if (segs[k].kind == Path::Kind::Line) segments.push_back({false, {Y(segs[k].p[0])}});
                    else segments.push_back({true, {Y(segs[k].p[0]), Y(segs[k].p[1]), Y(segs[k].p[2])}});
                }
                subpath(Y(segs[i].p[0]), closed);
            }
        }
        if (!begun) return;
        FT_UInt points = 0, contours = 0;
        Check(FT_Stroker_GetCounts(stroker_, &points, &contours), "count a line's points");
        if (points == 0 || points > 30000) return;
        FT_Outline outline{};
        Check(FT_Outline_New(library_, points, static_cast<FT_Int>(contours), &outline), "make a line's outline");
        outline.n_points = 0;
        outline.n_contours = 0;
        FT_Stroker_Export(stroker_, &outline);
        try {
            Render(outline, stroke.color);
        } catch (...) {
            FT_Outline_Done(library_, &outline);
            throw;
        }
        FT_Outline_Done(library_, &outline);
    }

    void Text(std::string_view utf8, Point at, const TextStyle& style) override {
        if (utf8.empty() || style.size <= 0 || style.size > 1000) return;
        const ShapedLine line = ShapeLine(utf8, style.size, style.weight);
        double x = at.x;
        if (style.anchor != Anchor::Start) x -= style.anchor == Anchor::Middle ? line.width / 2 : line.width;
        // The baseline on a whole pixel, where the hinting expects it.
        const long baseline = std::lround(at.y);
        // No glyph of the font reaches three ems from its baseline.
        if (baseline + 3 * style.size < top_ || baseline - 3 * style.size >= bottom_) return;
        const FT_F26Dot6 size = Fixed(style.size);
        for (const PlacedGlyph& glyph : line.glyphs) {
            const double gx = x + glyph.dx;
            const double left = std::floor(gx);
            const int phase = static_cast<int>(std::floor((gx - left) * kPhases)) & (kPhases - 1);
            const Coverage& g = GlyphCoverage(glyph.face, size, glyph.glyph, phase, glyph.emboldened);
            Blit(g, static_cast<long>(left) + g.left, baseline - std::lround(glyph.dy) - g.top, style.color);
            x += glyph.advance;
        }
    }

    void DrawImage(const Image& image, double x, double y, double w, double h) override {
        if (image.width <= 0 || image.height <= 0 || w <= 0 || h <= 0 ||
            image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
            return;
        const long x0 = std::max(0L, std::lround(x)), x1 = std::min<long>(width(), std::lround(x + w));
        const long y0 = std::max<long>(top_, std::lround(y)), y1 = std::min<long>(bottom_, std::lround(y + h));
        for (long py = y0; py < y1; ++py) {
            const long sy = std::clamp<long>(static_cast<long>((py + 0.5 - y) / h * image.height), 0, image.height - 1);
            for (long px = x0; px < x1; ++px) {
                const long sx = std::clamp<long>(static_cast<long>((px + 0.5 - x) / w * image.width), 0, image.width - 1);
                const std::uint8_t* s = &image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4];
                Blend(px, py, {s[0], s[1], s[2], s[3]}, 255);
            }
        }
    }

    std::vector<std::uint8_t> Finish() override { return EncodePng(width(), height(), 3, pixels_); }

private:
    static constexpr int kPhases = 4;  // glyph positions per pixel

    struct Coverage {
        long left = 0, top = 0;
        int width = 0, rows = 0;
        std::vector<std::uint8_t> alpha;
    };

    // FreeType's y grows upwards.
    FT_Vector Y(Point p) const { return {Fixed(p.x), Fixed(height() - p.y)}; }

    const Coverage& GlyphCoverage(int faceIndex, FT_F26Dot6 size, FT_UInt glyph, int phase, bool emboldened) {
        // Face, thickening, size (26.6, below 2^20), phase and glyph in one key.
        const std::uint64_t key = static_cast<std::uint64_t>(faceIndex) << 61 |
                                  std::uint64_t{emboldened} << 60 |
                                  (static_cast<std::uint64_t>(size) & 0xFFFFF) << 40 |
                                  static_cast<std::uint64_t>(phase) << 32 | glyph;
        const auto found = glyphs_.find(key);
        if (found != glyphs_.end()) return found->second;
        FT_Face& face = faces_[faceIndex];
        if (face == nullptr) {  // the fallback font, opened when a text first needs it
            const std::span<const std::uint8_t> file = FaceFile(faceIndex);
            if (file.empty() ||
                FT_New_Memory_Face(library_, file.data(), static_cast<FT_Long>(file.size()), 0, &face) != 0)
                throw std::runtime_error("the fallback font cannot be read");
        }
        Check(FT_Set_Char_Size(face, 0, size, 72, 72), "size the font");
        Check(FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP), "load a glyph");
        // Thickened by a 24th of the size, as the browsers' FreeType drawing does.
        if (emboldened) FT_Outline_Embolden(&face->glyph->outline, size / 24);
        FT_Outline_Translate(&face->glyph->outline, phase * 64 / kPhases, 0);
        Check(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT), "draw a glyph");
        Coverage& g = glyphs_[key];
        const FT_Bitmap& b = face->glyph->bitmap;
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.width = static_cast<int>(b.width);
        g.rows = static_cast<int>(b.rows);
        g.alpha.resize(static_cast<std::size_t>(g.width) * g.rows);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c)
                g.alpha[static_cast<std::size_t>(r) * g.width + c] = b.buffer[r * b.pitch + c];
        return g;
    }

    void Blit(const Coverage& g, long x, long y, Color color) {
        for (int r = 0; r < g.rows; ++r) {
            const long py = y + r;
            if (py < top_ || py >= bottom_) continue;
            for (int c = 0; c < g.width; ++c) {
                const std::uint8_t a = g.alpha[static_cast<std::size_t>(r) * g.width + c];
                if (a != 0) Blend(x + c, py, color, a);
            }
        }
    }

    // Integer blending of `color` over a pixel with `coverage` (0 to 255).
    // The opacity is kept to 16 steps: text stays smooth, and a card keeps
    // to few enough colours for a small palette image.
    void Blend(long x, long y, Color color, unsigned coverage) {
        if (x < 0 || y < top_ || x >= width() || y >= bottom_) return;
        const unsigned exact = (coverage * color.a + 127) / 255;
        const unsigned a = (exact + 8) / 17 * 17;  // 0, 17, ..., 255
        if (a == 0) return;
        std::uint8_t* p = At(x, y);
        const std::uint8_t src[3] = {color.r, color.g, color.b};
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<std::uint8_t>((src[k] * a + p[k] * (255 - a) + 127) / 255);
    }

    struct Spans {
        Raster* canvas;
        Color color;
        int last;  // the highest row (FreeType's, from the bottom) given spans so far
    };

    // A rectangle along the axes (Path::Rectangle), filled here: the
    // rasteriser's sweep costs a tall picture of tables several times what
    // its rows do. Each pixel is covered by the share of it the rectangle
    // overlaps, in the rasteriser's 26.6 units.
    bool FillRectangle(const Path& path, Color color) {
        const auto& s = path.segments();
        if (s.size() != 5 || s[0].kind != Path::Kind::Move || s[4].kind != Path::Kind::Close) return false;
        for (int k = 1; k < 4; ++k)
            if (s[k].kind != Path::Kind::Line) return false;
        const Point a = s[0].p[0], b = s[1].p[0], c = s[2].p[0], d = s[3].p[0];
        const bool across = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
        const bool down = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
        if (!across && !down) return false;
        const FT_Pos x0 = Fixed(std::min(a.x, c.x)), x1 = Fixed(std::max(a.x, c.x));
        const FT_Pos y0 = Fixed(std::min(a.y, c.y)), y1 = Fixed(std::max(a.y, c.y));
        const long px0 = std::max<long>(0, x0 >> 6), px1 = std::min<long>(width(), (x1 + 63) >> 6);
        const long py0 = std::max<long>(top_, y0 >> 6), py1 = std::min<long>(bottom_, (y1 + 63) >> 6);
        const auto share = [](FT_Pos from, FT_Pos to, long pixel) {
            return std::max<FT_Pos>(0, std::min<FT_Pos>(to, (pixel + 1) * 64) - std::max<FT_Pos>(from, pixel * 64));
        };
        // The pixels covered whole along a row: from the first whole pixel to the last.
        const long inner0 = std::max<long>(px0, (x0 + 63) >> 6), inner1 = std::min<long>(px1, x1 >> 6);
        for (long y = py0; y < py1; ++y) {
            const FT_Pos cy = share(y0, y1, y);
            const auto edge = [&](long x) {
                const FT_Pos coverage = share(x0, x1, x) * cy;  // of 64 x 64
                if (coverage > 0) Blend(x, y, color, static_cast<unsigned>((coverage * 255 + 2048) / 4096));
            };
            if (cy < 64 || color.a != 255 || inner0 >= inner1) {
                for (long x = px0; x < px1; ++x) edge(x);
                continue;
            }
            for (long x = px0; x < inner0; ++x) edge(x);
            std::uint8_t* p = At(inner0, y);
            for (long x = inner0; x < inner1; ++x, p += 3) {
                p[0] = color.r;
                p[1] = color.g;
                p[2] = color.b;
            }
            for (long x = inner1; x < px1; ++x) edge(x);
        }
        return true;
    }

    static void OnSpans(int y, int count, const FT_Span* spans, void* user) {
        auto* s = static_cast<Spans*>(user);
        s->last = std::max(s->last, y);
        Raster& c = *s->canvas;
        const long row = c.height() - 1 - y;
        if (row < c.top_ || row >= c.bottom_) return;
        for (int i = 0; i < count; ++i) {
            const long x0 = std::max<long>(spans[i].x, 0);
            const long x1 = std::min<long>(spans[i].x + spans[i].len, c.width());
            if (spans[i].coverage == 255 && s->color.a == 255) {
                // Covered whole by an opaque colour, as most of a fill is: the colour itself.
                std::uint8_t* p = c.At(x0, row);
                for (long x = x0; x < x1; ++x, p += 3) {
                    p[0] = s->color.r;
                    p[1] = s->color.g;
                    p[2] = s->color.b;
                }
                continue;
            }
            for (long x = x0; x < x1; ++x) c.Blend(x, row, s->color, spans[i].coverage);
        }
    }

    // A FreeType call that failed fails the drawing, with what it was doing.
    static void Check(FT_Error error, const char* doing) {
        if (error != 0)
            throw std::runtime_error(std::string("the picture cannot be drawn: FreeType cannot ") + doing +
                                     " (error " + std::to_string(error) + ")");
    }

    void Render(FT_Outline& outline, Color color) {
        // FreeType's rows count from the bottom.
        RenderIn(outline, color, {0, height() - bottom_, width(), height() - top_});
    }

    // The outline's pixels within `box` (FreeType's pixels). The rasteriser
    // holds some 680 cells of one row at a time: a row that an outline
    // crosses more often (a long dashed line along it) overflows them. The
    // rasteriser works up from the bottom row and hands over each band of
    // rows as it completes, so the rows from the last one it gave on are
    // drawn again in a left and a right half, each of which keeps fewer cells
    // (those left of it fall into one), and so on while a half overflows.
    void RenderIn(FT_Outline& outline, Color color, FT_BBox box) {
        if (box.xMin >= box.xMax || box.yMin >= box.yMax) return;
        Spans spans{this, color, static_cast<int>(box.yMin) - 1};
        FT_Raster_Params params{};
        params.source = &outline;
        params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
        params.gray_spans = OnSpans;
        params.user = &spans;
        params.clip_box = box;
        const FT_Error error = FT_Outline_Render(library_, &outline, &params);
        if (error == FT_Err_Raster_Overflow && box.xMax - box.xMin > 1) {
            const FT_Pos from = spans.last + 1, middle = box.xMin + (box.xMax - box.xMin) / 2;
            RenderIn(outline, color, {box.xMin, from, middle, box.yMax});
            RenderIn(outline, color, {middle, from, box.xMax, box.yMax});
            return;
        }
        Check(error, "fill an outline");
    }

    std::vector<std::uint8_t, Uninitialised<std::uint8_t>> pixels_;  // the whole picture's, when kept here
    std::uint8_t* rows_ = nullptr;                                   // the row `top_`
    int top_ = 0, bottom_ = 0;
    FT_Library library_ = nullptr;
    FT_Face faces_[kFaces] = {};
    FT_Stroker stroker_ = nullptr;
    std::unordered_map<std::uint64_t, Coverage> glyphs_;
};

}  // namespace

std::unique_ptr<Canvas> RasterCanvas(int width, int height, Color background) {
    return std::make_unique<Raster>(width, height, background);
}

std::vector<std::uint8_t> DrawPngInBands(int width, int height, Color background,
                                         const std::function<void(Canvas&)>& draw) {
    constexpr int kLeastBand = 512;  // rows: a shorter picture is not worth a thread
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    std::vector<std::uint8_t, Uninitialised<std::uint8_t>> pixels(w * h * 3);
    const std::size_t bands = std::clamp<std::size_t>(ParallelThreads(), 1, static_cast<std::size_t>(std::max(1, height / kLeastBand)));
    ParallelFor(bands, [&](std::size_t k) {
        // Evenly split: the pixels are the same whatever the split.
        const auto top = static_cast<int>(std::int64_t{height} * static_cast<std::int64_t>(k) / static_cast<std::int64_t>(bands));
        const auto bottom =
            static_cast<int>(std::int64_t{height} * static_cast<std::int64_t>(k + 1) / static_cast<std::int64_t>(bands));
        Raster canvas(width, height, background, pixels.data() + static_cast<std::size_t>(top) * w * 3, top, bottom);
        draw(canvas);
    });
    return EncodePng(width, height, 3, {pixels.data(), pixels.size()});
}

}  // namespace rostermark::drawing

/*
 * Works out how large a picture appears in the window and what text describes it. PictureRoom
 * takes the margins and frame off the client area, and ShownSize fits a picture into such a room.
 * PngSize reads the size from the head of a PNG's bytes without decoding the image. Both text
 * functions return an empty string when the session shows no save.
 */
#include "app/window/window_look.hpp"

#include <algorithm>
#include <cmath>

#include "app/window/report_session.hpp"
#include "report/roster.hpp"

namespace rostermark::window_look {

namespace design = window_design;

design::Size ShownSize(design::Size picture, design::Size room, bool fullSize) {
    if (picture.width <= 0 || picture.height <= 0) return {0, 0};
    if (fullSize || (picture.width <= room.width && picture.height <= room.height)) return picture;
    // The smaller ratio fits both sides and keeps the proportions: 800 x 400 in a room of 200 x
    // 300 gives 0.25 and 0.75, so 200 x 100.
    const double scale = std::min(static_cast<double>(std::max(room.width, 1)) / picture.width,
                                  static_cast<double>(std::max(room.height, 1)) / picture.height);
    return {std::max(1, static_cast<int>(std::floor(picture.width * scale))),
            std::max(1, static_cast<int>(std::floor(picture.height * scale)))};
}

design::Size PictureRoom(design::Size client, int dpi) {
    // The margin grows with the DPI, the frame does not; both are taken off two opposite sides.
    const int around = 2 * (design::Scaled(kPictureMargin, dpi) + kPictureFrameWidth);
    return {std::max(1, client.width - around), std::max(1, client.height - around)};
}

std::optional<design::Size> PngSize(std::span<const std::uint8_t> png) {
    // The signature, then the IHDR chunk: its length and name, then the
    // width and height, big-endian.
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 8 bytes of signature, 4 of length, 4 of name and 4 each for width and height make 24, which
    // covers the last byte read below.
    if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin())) return std::nullopt;
    if (!(png[12] == 'I' && png[13] == 'H' && png[14] == 'D' && png[15] == 'R')) return std::nullopt;
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 | std::uint32_t{png[at + 2]} << 8 |
               png[at + 3];
    };
    const std::uint32_t width = be32(16), height = be32(20);
    // The upper limit is the largest 32-bit int, so the casts below keep the value.
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
    return design::Size{static_cast<int>(width), static_cast<int>(height)};
}

namespace {

// What the picture is, without its size.
std::string WhatItShows(const ReportSession& session, Page page) {
    switch (page) {
    case Page::History:
        return Tr("Charts of the campaign's history");
    case Page::Map:
        return Tr("Map of the campaign");
    case Page::Report:
        break;
    }
    // A session without a roster gives a card of 0 units.
    const std::size_t units = session.roster() != nullptr ? session.roster()->unitCount() : 0;
    return Fill(TrN("Card of {count} core unit", "Card of {count} core units", units),
                {{"count", std::to_string(units)}});
}

}  // namespace

std::string PictureAltText(const ReportSession& session, Page page) {
    const std::string save = session.ShownSave();
    if (save.empty()) return {};
    return Fill(Tr("{picture} ({save})"), {{"picture", WhatItShows(session, page)}, {"save", save}});
}

std::string PictureDescription(const ReportSession& session, Page page, design::Size size) {
    const std::string save = session.ShownSave();
    if (save.empty()) return {};
    return Fill(Tr("{picture}, {width} \u00d7 {height} px ({save})"),
                {{"picture", WhatItShows(session, page)},
                 {"width", std::to_string(size.width)},
                 {"height", std::to_string(size.height)},
                 {"save", save}});
}

}  // namespace rostermark::window_look

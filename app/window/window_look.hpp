#pragma once
// How both windows show a picture (fitted whole to the view at first, at
// 100 % after a click or a key, centred on a neutral ground in a frame) and
// what they tell a person who does not see the screen: the names and
// descriptions of the text area, the picture, the status line and the
// format box, the words that say what a picture shows, and the one-line alt
// text a forum post can take.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/window/window_design.hpp"
#include "platform/translation.hpp"
#include "report/writers/formats.hpp"

namespace rostermark {

class ReportSession;

namespace window_look {

// The ground around the picture and its frame (0xRRGGBB), the same in both
// windows; the margin between the view's edge and the frame, and the frame's
// width, at 96 dots per inch.
inline constexpr std::uint32_t kPictureGround = 0x8a8d91;
inline constexpr std::uint32_t kPictureFrame = 0x3b3e42;
inline constexpr int kPictureMargin = 12;
inline constexpr int kPictureFrameWidth = 1;

// The size a picture of `picture` pixels is drawn at in a view whose room
// inside the margins and frame is `room`: whole and as large as fits,
// never larger than the picture; at full size, the picture's own. Never
// below one pixel either way.
window_design::Size ShownSize(window_design::Size picture, window_design::Size room, bool fullSize);
// The room inside the margins and the frame of a view of `client` pixels at `dpi`.
window_design::Size PictureRoom(window_design::Size client, int dpi);

// The picture view's tip: what a click or the Space key does now.
inline constexpr const char* kFittedTip = TrMark("Fitted to the view: click or press Space for 100 %");
inline constexpr const char* kFullSizeTip = TrMark("At 100 %: click or press Space to fit it to the view");

// The names (and descriptions) a screen reader says for the controls.
inline constexpr const char* kReportName = TrMark("Report");
inline constexpr const char* kReportDescription =
    TrMark("The page of the saved game in the format chosen, as it goes onto the clipboard");
inline constexpr const char* kPictureName = TrMark("Picture");
inline constexpr const char* kStatusName = TrMark("Status");
inline constexpr const char* kStatusDescription =
    TrMark("The saved game shown, what became of the last step, and the saves kept");
inline constexpr const char* kFormatName = TrMark("Format");
inline constexpr const char* kFormatDescription = TrMark("The format the page is written in");

// The command that puts the alt text of the picture shown onto the clipboard.
inline constexpr const char* kCopyAltTextCaption = TrMark("Copy Alt Text");

// The width and height a PNG's header gives; none for bytes that are not a PNG.
std::optional<window_design::Size> PngSize(std::span<const std::uint8_t> png);

// What the picture of `page` shows, as the session stands: "Card of 42 core
// units" and the saved game, for the alt text; with the picture's size in
// pixels for the view's description. Empty before a saved game is read.
std::string PictureAltText(const ReportSession& session, Page page);
std::string PictureDescription(const ReportSession& session, Page page, window_design::Size size);

}  // namespace window_look
}  // namespace rostermark

#pragma once
// The clipboard as the window fills it: the report as Unicode text and, for
// an HTML report, the page in the "HTML Format" that rich-text editors paste;
// a picture as a bitmap and as its file.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rostermark {

// The "HTML Format" data of a whole UTF-8 page: a header of byte offsets
// (Version, StartHTML, EndHTML, StartFragment, EndFragment), then the page
// with the fragment marks around the content of its body (around the whole
// page when it has no body). Offsets count UTF-8 bytes from the start of the
// data; no NUL at the end.
std::string CfHtml(std::string_view page);

// Replaces the clipboard's content with `text` and, when `htmlPage` is given,
// the page in the HTML format too. False when the clipboard could not be had.
bool PutOnClipboard(HWND owner, const std::wstring& text, const std::string* htmlPage);

// Replaces the clipboard's content with a picture: its bitmap (CF_DIB, see
// DibOf), its PNG in the registered "PNG" format, and an SVG, when given, in
// "image/svg+xml". False when the clipboard could not be had.
bool PutPictureOnClipboard(HWND owner, std::span<const std::uint8_t> dib, std::span<const std::uint8_t> png,
                           std::span<const std::uint8_t> svg);

}  // namespace rostermark

#pragma once
// The clipboard as the window fills it: the report as Unicode text and, for
// an HTML report, the page in the "HTML Format" that rich-text editors paste.

#include <windows.h>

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

}  // namespace rostermark

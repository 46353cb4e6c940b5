/*
 * Fills the Windows clipboard with one piece of content in several formats, so that the pasting
 * program can choose the one it understands. Both public writers follow the same order: open and
 * empty the clipboard, offer each format as its own block of global memory, then close it. HTML is
 * first wrapped by CfHtml, which marks the fragment and puts a header of byte offsets in front.
 */
#include "app/gui_win32/clipboard.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ascii.hpp"

namespace rostermark {

namespace {

constexpr std::string_view kStartMark = "<!--StartFragment-->";
constexpr std::string_view kEndMark = "<!--EndFragment-->";
// Every offset is written with ten digits, so the header's length is known
// before the offsets are.
constexpr const char* kHeaderLayout =
    "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\n"
    "StartFragment:%010zu\r\nEndFragment:%010zu\r\n";

// With `last` set, the search yields the final match, so an earlier "</body" in the page's text
// does not cut the fragment short.
std::size_t FindNoCase(std::string_view text, std::string_view what, bool last) {
    const auto same = [](char a, char b) { return AsciiLower(a) == AsciiLower(b); };
    const auto at = last ? std::find_end(text.begin(), text.end(), what.begin(), what.end(), same)
                         : std::search(text.begin(), text.end(), what.begin(), what.end(), same);
    return at == text.end() ? std::string_view::npos : static_cast<std::size_t>(at - text.begin());
}

std::string Header(std::size_t startHtml, std::size_t endHtml, std::size_t startFragment,
                   std::size_t endFragment) {
    // The header takes 105 bytes with ten-digit offsets, and 145 if all four had twenty digits.
    char header[160];
    const int n = std::snprintf(header, sizeof header, kHeaderLayout, startHtml, endHtml,
                                startFragment, endFragment);
    return std::string(header, static_cast<std::size_t>(n));
}

// Global memory holding `size` bytes from `data`, for SetClipboardData.
HGLOBAL Copy(const void* data, std::size_t size) {
    // SetClipboardData needs movable memory, hence the lock around the copy.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
    if (mem == nullptr) return nullptr;
    void* p = GlobalLock(mem);
    if (p == nullptr) {
        GlobalFree(mem);
        return nullptr;
    }
    std::memcpy(p, data, size);
    GlobalUnlock(mem);
    return mem;
}

void Offer(UINT format, HGLOBAL mem) {
    // After a successful SetClipboardData the system owns the block, so it is freed here only on
    // failure.
    if (mem != nullptr && SetClipboardData(format, mem) == nullptr) GlobalFree(mem);
}

}  // namespace

std::string CfHtml(std::string_view page) {
    // The fragment is what lies inside <body ...> ... </body>.
    std::size_t from = 0, to = page.size();
    const std::size_t body = FindNoCase(page, "<body", false);
    const std::size_t bodyEnd = FindNoCase(page, "</body", true);
    if (body != std::string_view::npos && bodyEnd != std::string_view::npos) {
        const std::size_t open = page.find('>', body);
        // In "<body</body>" the first '>' lies past bodyEnd; without this test `to - from` would
        // wrap around.
        if (open != std::string_view::npos && open < bodyEnd) {
            from = open + 1;
            to = bodyEnd;
        }
    }
    std::string html;
    html.reserve(page.size() + kStartMark.size() + kEndMark.size());
    html.append(page.substr(0, from)).append(kStartMark);
    html.append(page.substr(from, to - from)).append(kEndMark).append(page.substr(to));

    const std::size_t start = Header(0, 0, 0, 0).size();
    // For "<body>Hi</body>", from is 6 and to is 8: the fragment runs from 105 + 6 + 20 = 131 to
    // 133, just before the end mark, and EndHTML is 158.
    const std::size_t fragment = start + from + kStartMark.size();
    return Header(start, start + html.size(), fragment, fragment + (to - from)) + html;
}

namespace {

// Another program may hold the clipboard for a moment.
bool OpenAndEmpty(HWND owner) {
    bool open = false;
    // Twenty tries with 10 ms pauses block the caller for about 200 ms before giving up.
    for (int attempt = 0; attempt < 20 && !open; ++attempt) {
        open = OpenClipboard(owner) != FALSE;
        if (!open) Sleep(10);
    }
    if (open) EmptyClipboard();
    return open;
}

}  // namespace

bool PutPictureOnClipboard(HWND owner, std::span<const std::uint8_t> dib, std::span<const std::uint8_t> png,
                           std::span<const std::uint8_t> svg) {
    if (!OpenAndEmpty(owner)) return false;
    Offer(CF_DIB, Copy(dib.data(), dib.size()));
    Offer(RegisterClipboardFormatW(L"PNG"), Copy(png.data(), png.size()));
    if (!svg.empty()) Offer(RegisterClipboardFormatW(L"image/svg+xml"), Copy(svg.data(), svg.size()));
    CloseClipboard();
    return true;
}

bool PutOnClipboard(HWND owner, const std::wstring& text, const std::string* htmlPage) {
    if (!OpenAndEmpty(owner)) return false;
    // The extra character is the terminating null that CF_UNICODETEXT requires.
    Offer(CF_UNICODETEXT, Copy(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
    if (htmlPage != nullptr) {
        const std::string data = CfHtml(*htmlPage);
        Offer(RegisterClipboardFormatW(L"HTML Format"), Copy(data.c_str(), data.size() + 1));
    }
    CloseClipboard();
    return true;
}

}  // namespace rostermark

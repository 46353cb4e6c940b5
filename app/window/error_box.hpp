#pragma once
// The error box of both windows, made once: the headline players know, then
// what failed in plain words, then the file it concerns. Each window shows
// these parts in this order; the status line keeps what failed.

#include <filesystem>
#include <string>

namespace rostermark {

struct ErrorBox {
    std::string headline;  // "Error! Check your e-file!", or what a command could not do
    std::string problem;   // what failed, in plain words, its first letter a capital
    std::string file;      // the file it concerns (with its place in it); empty when none
    // The lines under the headline: the problem, then "File: …" when there is one.
    std::string Body() const;
    bool operator==(const ErrorBox&) const = default;
};

// The box for `detail` (one line, safe to show: "WHERE: what went wrong"),
// under `headline`. A detail that begins with a file ("/games/SAVE/GAME1.SAV:
// cannot open", "equip97.eqp @0x5b18: …") is told problem first, then that
// file; one that names no file ("unit 12: …") concerns `read`, the file the
// step read (none: no file line). A file name with ": " in it is found
// whole when it is `read`'s. Each part keeps its start and end within what a
// box lays out at once.
ErrorBox ErrorBoxOf(std::string headline, const std::string& detail, const std::filesystem::path& read);

}  // namespace rostermark

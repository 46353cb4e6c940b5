#pragma once
// Writing a file that must not exist yet, whole or not at all.

#include <cstdint>
#include <filesystem>
#include <span>

namespace rostermark {

// Writes `bytes` as a new file at `path`: into a temporary file beside it,
// flushed to the disk, then given its name, which must not exist yet; a file
// of that name is never replaced, and a reader never sees half a file. The
// folder is made when it is missing. Returns false, writing nothing, when
// `path` exists already. Raises GameError naming the file when it cannot be
// written (a full disk, a folder without write permission).
bool WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Writes `bytes` as the file at `path`, in place of any file of that name (the
// user chose to replace it): into a temporary file beside it, flushed, then
// renamed over it, so that a reader sees the old file or the new one whole.
// Raises GameError naming the file when it cannot be written.
void ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace rostermark

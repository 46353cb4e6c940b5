#pragma once
// The report's options of a whole-run fuzz input, from one of its parts.

#include <cstdint>

#include "fuzz/fuzz_input.hpp"
#include "report/roster.hpp"

namespace rostermark::fuzz {

// The five options from the first byte of `part`: every one when it is empty.
inline Options OptionsOfPart(Bytes part) {
    const std::uint8_t bits = part.empty() ? 0xFF : part[0];
    Options options;
    options.Name = bits & 1;
    options.Nation = bits & 2;
    options.Overstr = bits & 4;
    options.Killed = bits & 8;
    options.Ezboard = bits & 16;
    return options;
}

}  // namespace rostermark::fuzz

#pragma once
// Little-endian (and the one big-endian) integers built from bytes, and a
// checked view over a fixed-capacity image.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "platform/error.hpp"
#include "platform/translation.hpp"

namespace rostermark {

constexpr std::uint16_t LoadLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint32_t LoadLE32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

constexpr std::int32_t LoadLEI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(LoadLE32(p));  // two's complement since C++20
}

constexpr std::uint32_t LoadBE32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

// A read-only window on an image that refuses any read outside it. `name`
// (a file name) goes into the error so that a detail says where.
class ByteView {
public:
    ByteView(std::span<const std::uint8_t> bytes, std::string name)
        : bytes_(bytes), name_(std::move(name)) {}

    std::size_t size() const { return bytes_.size(); }
    const std::string& name() const { return name_; }

    // REQUIRES nothing: an out-of-range request throws instead of overflowing.
    std::span<const std::uint8_t> at(std::size_t offset, std::size_t count) const {
        if (offset > bytes_.size() || count > bytes_.size() - offset)
            throw GameError(AtOffset(name_, offset),
                            Said{TrMark("reading {count} bytes runs past the {size}-byte image"),
                                 {{"count", std::to_string(count)}, {"size", std::to_string(bytes_.size())}}});
        return bytes_.subspan(offset, count);
    }

    std::uint8_t u8(std::size_t offset) const { return at(offset, 1)[0]; }
    std::uint16_t u16(std::size_t offset) const { return LoadLE16(at(offset, 2).data()); }
    std::int32_t i32(std::size_t offset) const { return LoadLEI32(at(offset, 4).data()); }

    // A fixed-size character field: ends at the first NUL or at its size.
    std::string text(std::size_t offset, std::size_t size) const;

private:
    std::span<const std::uint8_t> bytes_;
    std::string name_;
};

inline std::string ByteView::text(std::size_t offset, std::size_t size) const {
    auto raw = at(offset, size);
    std::size_t n = 0;
    while (n < raw.size() && raw[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(raw.data()), n);
}

}  // namespace rostermark

// The order the game's exchange sort leaves: the procedure itself, and the
// faster way to the same order against it.

#include "report/exchange_order.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rostermark {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Keys 9, 9, 1, 1 (A, B, C, D). i = 0: j = 3 swaps A and D (D B C A); j = 2
// and j = 1 do not. i = 1: j = 3 does not; j = 2 swaps B and C (D C B A).
// i = 2: j = 3 does not. A stable sort would give C, D, A, B.
TEST(PlainExchangeOrder, IsTheProcedureStepByStep) {
    EXPECT_THAT(PlainExchangeOrder({9, 9, 1, 1}), ElementsAre(3, 2, 1, 0));
    EXPECT_THAT(PlainExchangeOrder({3, 1, 2}), ElementsAre(1, 2, 0));
    EXPECT_THAT(PlainExchangeOrder({}), IsEmpty());
    EXPECT_THAT(ExchangeOrder({9, 9, 1, 1}), ElementsAre(3, 2, 1, 0));
}

// Keys of every shape the sort meets: few values (it goes plainly soon), all
// distinct, runs that climb or fall, and a zigzag that keeps it on its
// records throughout.
TEST(ExchangeOrder, KeysOfEveryShapeMatchThePlainProcedure) {
    std::uint32_t seed = 777;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (std::size_t size : {2u, 9u, 17u, 64u, 250u, 1000u})
        for (std::uint32_t range : {2u, 5u, 40u, 30000u})
            for (int shape = 0; shape < 4; ++shape) {
                std::vector<std::uint32_t> keys(size);
                for (std::size_t k = 0; k < size; ++k) {
                    const auto s = static_cast<std::uint32_t>(k);
                    keys[k] = shape == 0   ? next() % range
                              : shape == 1 ? (size - s) % range
                              : shape == 2 ? (s * 7919u) % range
                                           : (s % 2 == 0 ? s : static_cast<std::uint32_t>(size) - s) % range;
                }
                EXPECT_EQ(ExchangeOrder(keys), PlainExchangeOrder(keys))
                    << size << " keys below " << range << ", shape " << shape;
            }
}

}  // namespace
}  // namespace rostermark

#include "report/exchange_order.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rostermark {

std::vector<std::size_t> PlainExchangeOrder(std::vector<std::uint32_t> keys) {
    std::vector<std::size_t> slots(keys.size());
    for (std::size_t k = 0; k < slots.size(); ++k) slots[k] = k;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
        for (std::size_t j = keys.size() - 1; j > i; --j)
            if (keys[j] < keys[i]) {
                std::swap(keys[j], keys[i]);
                std::swap(slots[j], slots[i]);
            }
    return slots;
}

namespace {

// Above every key (a class rank and an equipment id: below 2^24), and below
// 2^31, so that the keys compare as signed numbers too.
constexpr std::uint32_t kNoKey = 0x7FFFFFFF;

// The exchange sort, pass by pass, through the records of the part not yet
// placed: its keys that are below every key right of them. Pass i carries the
// key at i down from the end and swaps it at each key below the one carried,
// and those are exactly the records below the key at i: the last records of
// the list (their keys fall from right to left). Their keys and slots move
// one record to the right, the key at i to the first of them, and the last
// one's to i. Only a few keys between them can become records then (they
// were above the record to their right, which rose): the least key of the
// gap left of each record tells where to look. A pass costs about as much as
// it swaps, not the length of what is left. When ties make the records come
// and go so often that this costs more than the plain loop would (which
// passes over four keys at a time), the rest goes plainly.
class ExchangeSort {
public:
    explicit ExchangeSort(std::vector<std::uint32_t> keys) : keys_(std::move(keys)), n_(keys_.size()) {
        slots_.resize(n_);
        for (std::size_t k = 0; k < n_; ++k) slots_[k] = static_cast<std::uint32_t>(k);
    }

    std::vector<std::size_t> Order() {
        std::vector<std::size_t> order(n_);
        if (n_ < 2) {
            std::copy(slots_.begin(), slots_.end(), order.begin());
            return order;
        }
        FindRecords();
        std::uint32_t key = keys_[0];
        std::uint32_t slot = slots_[0];
        std::size_t i = 0;
        std::size_t plainCost = 0;  // compares the plain loop would have made so far
        // The plain loop looks at four keys a step: a quarter of its compares.
        for (; i + 1 < n_ && (i < 16 || cost_ <= plainCost / 4); ++i) {
            plainCost += n_ - 1 - i;
            Pass(i, key, slot);
            order[i] = slot;
            // Position i + 1 leaves the part not placed: it is the next one carried.
            if (at_.back() == i + 1) {
                key = key_.back();
                slot = slot_.back();
                PopRecord();
            } else {
                key = keys_[i + 1];
                slot = slots_[i + 1];
                if (key <= least_.back()) least_.back() = 0;  // may have been the least: look again
            }
        }
        if (i + 1 == n_) {
            order[i] = slot;
            return order;
        }
        // The rest plainly, from the keys as they stand.
        for (std::size_t r = 0; r < at_.size(); ++r) {
            keys_[at_[r]] = key_[r];
            slots_[at_[r]] = slot_[r];
        }
        keys_[i] = key;
        slots_[i] = slot;
        // Each pass carries the key at p down from the end, swapping it at
        // each key below it: the loop "for j from the end down to p + 1,
        // swap when key j is below key p", with the keys between two swaps
        // passed over several at a time.
        for (std::size_t p = i; p + 1 < n_; ++p) {
            std::uint32_t carried = keys_[p];
            std::uint32_t carriedSlot = slots_[p];
            for (std::size_t j = LastBelow(n_, p, carried); j > p; j = LastBelow(j, p, carried)) {
                std::swap(keys_[j], carried);
                std::swap(slots_[j], carriedSlot);
            }
            keys_[p] = carried;
            slots_[p] = carriedSlot;
        }
        std::copy(slots_.begin() + static_cast<std::ptrdiff_t>(i), slots_.end(),
                  order.begin() + static_cast<std::ptrdiff_t>(i));
        return order;
    }

private:
    // The records of positions 1 to n - 1.
    void FindRecords() {
        std::uint32_t least = kNoKey;
        for (std::size_t j = n_; j-- > 1;) {
            if (!at_.empty() && keys_[j] >= key_.back()) {
                least = std::min(least, keys_[j]);
                continue;
            }
            if (!at_.empty()) least_.back() = least;
            PushRecord(j);
            least = kNoKey;
        }
        least_.back() = least;
    }

    // Pass i with `key`/`slot` carried from position i; they end as what is
    // placed there.
    void Pass(std::size_t i, std::uint32_t& key, std::uint32_t& slot) {
        const std::size_t count = at_.size();
        // The first record below it (the keys fall along the list), found
        // without a branch to guess wrong at each step.
        std::size_t first = 0;
        for (std::size_t left = count; left > 0;) {
            const std::size_t half = left / 2;
            const bool notBelow = key_[first + half] >= key;
            first = notBelow ? first + half + 1 : first;
            left = notBelow ? left - half - 1 : half;
        }
        if (first == count) return;  // no key below it: nothing moves
        cost_ += (count - first) / 4 + 4;
        const std::uint32_t carried = key;
        const std::uint32_t carriedSlot = slot;
        key = key_[count - 1];
        slot = slot_[count - 1];
        std::copy_backward(key_.begin() + static_cast<std::ptrdiff_t>(first), key_.end() - 1, key_.end());
        std::copy_backward(slot_.begin() + static_cast<std::ptrdiff_t>(first), slot_.end() - 1, slot_.end());
        key_[first] = carried;
        slot_[first] = carriedSlot;

        std::size_t r = first;
        if (first > 0 && key_[first - 1] == carried) {
            // Equal to the record right of it, the carried key is no record.
            r = first - 1;
            r += JoinNext(i, r);
            r += JoinEqualNext(i, r);
            ++r;
        }
        for (;;) {
            r = NextWithLowerGap(r);
            if (r == at_.size()) break;
            r += FindInGap(i, r, at_[r], kNoKey);
            r += JoinEqualNext(i, r);
            ++r;
        }
    }

    // The last position in p + 1 to end - 1 whose key is below `key`, or p
    // when there is none.
    std::size_t LastBelow(std::size_t end, std::size_t p, std::uint32_t key) const {
        std::size_t j = end;
#ifdef __SSE2__
        // Four at a time; keys are below 2^31, so signed compares serve.
        const __m128i carried = _mm_set1_epi32(static_cast<int>(key));
        for (; j >= p + 5; j -= 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&keys_[j - 4]));
            const int below = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(four, carried)));
            if (below != 0) return j - 4 + static_cast<std::size_t>(31 - std::countl_zero(static_cast<unsigned>(below)));
        }
#endif
        while (--j > p)
            if (keys_[j] < key) return j;
        return p;
    }

    // The first record from r on whose gap holds a key below its own.
    std::size_t NextWithLowerGap(std::size_t r) const {
        const std::size_t count = at_.size();
#ifdef __SSE2__
        for (; r + 4 <= count; r += 4) {  // four at a time
            const __m128i least = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&least_[r]));
            const __m128i key = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&key_[r]));
            if (_mm_movemask_epi8(_mm_cmpgt_epi32(key, least)) != 0) break;
        }
#endif
        while (r < count && least_[r] >= key_[r]) ++r;
        return r;
    }

    // Where the gap left of record r ends: the next record, or position i.
    std::size_t GapEnd(std::size_t i, std::size_t r) const {
        return r + 1 < at_.size() ? at_[r + 1] : i;
    }

    // The new records in the gap left of record r, looked for from position
    // `from` down (the part right of it holds none, its least key being
    // `least`); returns how many follow r now.
    std::size_t FindInGap(std::size_t i, std::size_t r, std::size_t from, std::uint32_t least) {
        const std::size_t end = GapEnd(i, r);
        cost_ += 2 * (from - end);
        std::uint32_t below = key_[r];
        std::size_t last = r;
        for (std::size_t j = from; j-- > end + 1;) {
            if (keys_[j] >= below) {
                least = std::min(least, keys_[j]);
                continue;
            }
            least_[last] = least;
            InsertRecord(++last, j);
            below = keys_[j];
            least = kNoKey;
        }
        least_[last] = least;
        return last - r;
    }

    // Record r + 1 is no longer below record r: it joins r's gap, which is
    // looked through from where it stood. Returns how many records follow r.
    std::size_t JoinNext(std::size_t i, std::size_t r) {
        const std::size_t from = at_[r + 1];
        const std::uint32_t least = std::min(least_[r], key_[r + 1]);
        EraseRecord(r + 1);
        return FindInGap(i, r, from, least);
    }

    std::size_t JoinEqualNext(std::size_t i, std::size_t r) {
        std::size_t added = 0;
        while (r + added + 1 < at_.size() && key_[r + added + 1] == key_[r + added])
            added += JoinNext(i, r + added);
        return added;
    }

    void PushRecord(std::size_t j) {
        at_.push_back(static_cast<std::uint32_t>(j));
        key_.push_back(keys_[j]);
        slot_.push_back(slots_[j]);
        least_.push_back(kNoKey);
    }
    void PopRecord() {
        at_.pop_back();
        key_.pop_back();
        slot_.pop_back();
        least_.pop_back();
    }
    void InsertRecord(std::size_t r, std::size_t j) {
        cost_ += 2 * (at_.size() - r) + 16;
        const auto at = static_cast<std::ptrdiff_t>(r);
        at_.insert(at_.begin() + at, static_cast<std::uint32_t>(j));
        key_.insert(key_.begin() + at, keys_[j]);
        slot_.insert(slot_.begin() + at, slots_[j]);
        least_.insert(least_.begin() + at, kNoKey);
    }
    // Its key and slot go back to the position arrays.
    void EraseRecord(std::size_t r) {
        cost_ += 2 * (at_.size() - r) + 16;
        keys_[at_[r]] = key_[r];
        slots_[at_[r]] = slot_[r];
        const auto at = static_cast<std::ptrdiff_t>(r);
        at_.erase(at_.begin() + at);
        key_.erase(key_.begin() + at);
        slot_.erase(slot_.begin() + at);
        least_.erase(least_.begin() + at);
    }

    // By position; for the records they are out of date (theirs are below).
    std::vector<std::uint32_t> keys_;
    std::vector<std::uint32_t> slots_;
    const std::size_t n_;
    // The records from the right (at_[0] is position n - 1), with their keys
    // and slots, and the least key between each and the next (or the part's
    // start): never above the true one.
    std::vector<std::uint32_t> at_, key_, slot_, least_;
    std::size_t cost_ = 0;  // in plain compares, roughly
};

// The slots by ascending key: a counting sort on each of the keys' three
// bytes, the lowest first.
std::vector<std::size_t> AscendingSlots(const std::vector<std::uint32_t>& keys) {
    std::vector<std::size_t> slots(keys.size()), moved(keys.size());
    for (std::size_t k = 0; k < slots.size(); ++k) slots[k] = k;
    for (int shift = 0; shift < 24; shift += 8) {
        std::array<std::size_t, 257> start{};
        for (std::size_t s : slots) ++start[(keys[s] >> shift & 0xFF) + 1];
        for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (std::size_t s : slots) moved[start[keys[s] >> shift & 0xFF]++] = s;
        slots.swap(moved);
    }
    return slots;
}

}  // namespace

std::vector<std::size_t> ExchangeOrder(std::vector<std::uint32_t> keys) {
    // The procedure leaves the keys in ascending order; only where keys are
    // equal does its own way decide which record ends first. Without equal
    // keys, any sort tells the same order.
    std::vector<std::size_t> order = AscendingSlots(keys);
    for (std::size_t k = 1; k < order.size(); ++k)
        if (keys[order[k]] == keys[order[k - 1]]) return ExchangeSort(std::move(keys)).Order();
    return order;
}

}  // namespace rostermark

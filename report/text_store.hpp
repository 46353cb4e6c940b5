#pragma once
// The texts a roster's units view. A roster of the largest game names some
// three thousand texts; kept here they take a few blocks instead of a heap
// string each. A text once added never moves, and the store lives as long
// as any roster, unit list or comparison that shares it.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace rostermark {

class TextStore {
public:
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    // A copy of `text`, valid as long as the store.
    std::string_view Add(std::string_view text);

private:
    static constexpr std::size_t kBlockSize = 16 * 1024;

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;  // free room of the last block
    std::size_t left_ = 0;
};

}  // namespace rostermark

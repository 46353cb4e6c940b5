#pragma once
// The texts a roster's units view. A roster of the largest game names some
// thousand texts of its own (the units' names); kept here they take a few
// blocks instead of a heap string each. A text once added never moves, and
// the store lives as long as any roster, unit list or comparison that shares
// it. It may keep what else the texts view alive (the game folder's tables,
// whose equipment and nation names the units show as they are).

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
    // Keeps `owner` alive as long as the store, so that views into it may
    // stand beside the store's own texts.
    void Keep(std::shared_ptr<const void> owner) { owners_.push_back(std::move(owner)); }
    // Keeps alive what `other` keeps, each owner once.
    void KeepWhatIsKeptBy(const TextStore& other);

private:
    static constexpr std::size_t kBlockSize = 16 * 1024;

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::shared_ptr<const void>> owners_;
    char* next_ = nullptr;  // free room of the last block
    std::size_t left_ = 0;
};

}  // namespace rostermark

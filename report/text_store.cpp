#include "report/text_store.hpp"

#include <algorithm>

namespace rostermark {

std::string_view TextStore::Add(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > left_) {
        // A text longer than a quarter block gets a block of its own, so
        // that the room left in the current one is not given up for it.
        if (text.size() > kBlockSize / 4) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
            std::copy(text.begin(), text.end(), blocks_.back().get());
            return {blocks_.back().get(), text.size()};
        }
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        next_ = blocks_.back().get();
        left_ = kBlockSize;
    }
    char* at = next_;
    std::copy(text.begin(), text.end(), at);
    next_ += text.size();
    left_ -= text.size();
    return {at, text.size()};
}

void TextStore::KeepWhatIsKeptBy(const TextStore& other) {
    for (const std::shared_ptr<const void>& owner : other.owners_)
        if (std::ranges::find(owners_, owner) == owners_.end()) owners_.push_back(owner);
}

}  // namespace rostermark

#include "platform/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

namespace rostermark {

namespace {

constexpr std::size_t kMostThreads = 8;

}  // namespace

std::size_t ParallelThreads() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& item, const ParallelShare& share) {
    if (count == 0) return;
    const std::size_t most = share.threads == 0 ? ParallelThreads() : std::min(share.threads, kMostThreads);
    const std::size_t threads = std::clamp<std::size_t>(count / std::max<std::size_t>(share.perThread, 1), 1, most);

    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex failed;
    std::size_t firstFailed = count;  // the lowest item that raised
    std::exception_ptr failure;
    const auto work = [&] {
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t k = next.fetch_add(1);
            if (k >= count) return;
            try {
                item(k);
            } catch (...) {
                const std::lock_guard lock(failed);
                if (k < firstFailed) {
                    firstFailed = k;
                    failure = std::current_exception();
                }
                stop = true;
            }
        }
    };
    {
        // Items are taken in order, so every item before the first that
        // raised has been begun, and ends, before the helpers are joined.
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) {
            try {
                helpers.push_back(share.start ? share.start(work) : std::jthread(work));
            } catch (...) {
                break;  // no more threads to be had: those there are do the work
            }
        }
        work();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace rostermark

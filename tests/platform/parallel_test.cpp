// The parallel loop: every item once, on a bounded number of threads, ending
// as the plain loop would when items raise, and on the caller alone when no
// thread can be started.

#include "platform/parallel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace rostermark {
namespace {

// Which items ran, and on which threads.
class Record {
public:
    explicit Record(std::size_t count) : ran_(count) {}
    void Ran(std::size_t k) {
        ++ran_[k];
        const std::lock_guard lock(mutex_);
        threads_.insert(std::this_thread::get_id());
    }
    std::vector<int> Counts() const {
        std::vector<int> counts;
        for (const auto& n : ran_) counts.push_back(n.load());
        return counts;
    }
    std::set<std::thread::id> Threads() const {
        const std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::vector<std::atomic<int>> ran_;
    mutable std::mutex mutex_;
    std::set<std::thread::id> threads_;
};

// A moment one item waits for another to reach. The wait gives up after a
// long while, so that a loop that never runs the other item fails the test
// instead of hanging it.
class Signal {
public:
    void Raise() {
        const std::lock_guard lock(mutex_);
        raised_ = true;
        changed_.notify_all();
    }
    bool Wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

std::vector<int> Ones(std::size_t count, std::size_t ran) {
    std::vector<int> counts(count, 0);
    for (std::size_t k = 0; k < ran; ++k) counts[k] = 1;
    return counts;
}

TEST(ParallelFor, RunsEveryItemOnceOnBoundedThreads) {
    for (std::size_t count : {0u, 1u, 7u, 100u, 5000u})
        for (std::size_t perThread : {1u, 16u}) {
            Record record(count);
            ParallelFor(count, [&](std::size_t k) { record.Ran(k); }, {.perThread = perThread});
            EXPECT_EQ(record.Counts(), Ones(count, count)) << count << " items, " << perThread << " per thread";
            EXPECT_LE(record.Threads().size(), ParallelThreads());
        }
    EXPECT_GE(ParallelThreads(), 1u);
    EXPECT_LE(ParallelThreads(), 8u);
}

TEST(ParallelFor, StartsOnlyTheHelpersItsItemsAreWorth) {
    struct Case {
        std::size_t count, perThread, threads;
        int started;  // helpers started
    };
    for (const Case& c : {Case{31, 16, 8, 0}, Case{32, 16, 8, 1}, Case{1000, 16, 8, 7}, Case{1000, 1, 3, 2},
                          Case{1000, 1, 20, 7}, Case{3, 1, 8, 2}, Case{1, 1, 8, 0}}) {
        std::atomic<int> started{0};
        Record record(c.count);
        ParallelFor(c.count, [&](std::size_t k) { record.Ran(k); },
                    {.perThread = c.perThread, .threads = c.threads, .start = [&](std::function<void()> work) {
                         ++started;
                         return std::jthread(std::move(work));
                     }});
        EXPECT_EQ(started.load(), c.started) << c.count << " items, " << c.perThread << " per thread, " << c.threads;
        EXPECT_EQ(record.Counts(), Ones(c.count, c.count));
    }
}

// The exception that ends the loop is the first in item order, whichever
// raised first in time; the items not yet taken are left, and every item
// taken has ended when the caller sees it.
TEST(ParallelFor, RaisesTheFirstFailureInItemOrderAfterEveryItemEnds) {
    struct Case {
        const char* name;
        bool firstRaises;   // item 0, which ends only after item 5 has raised
        const char* raised;
    };
    for (const Case& c : {Case{"an earlier item raising later", true, "item 0"},
                          Case{"a later item raising alone", false, "item 5"}}) {
        constexpr std::size_t kCount = 10;
        Record record(kCount);
        Signal fifthRaised;
        std::atomic<bool> waitedInVain{false}, firstEnded{false};
        std::string raised;
        try {
            ParallelFor(
                kCount,
                [&](std::size_t k) {
                    record.Ran(k);
                    if (k == 0) {
                        if (!fifthRaised.Wait()) waitedInVain = true;
                        firstEnded = true;
                        if (c.firstRaises) throw std::out_of_range("item 0");
                    }
                    if (k == 5) {
                        fifthRaised.Raise();
                        throw std::out_of_range("item 5");
                    }
                },
                {.threads = 2});
        } catch (const std::out_of_range& e) {  // the item's own exception, not a copy of its text
            raised = e.what();
            EXPECT_TRUE(firstEnded) << c.name;
        }
        EXPECT_FALSE(waitedInVain) << c.name;
        EXPECT_EQ(raised, c.raised) << c.name;
        // One thread waits in item 0 while the other takes 1 to 5, and stops.
        // When item 0 ends well, its thread may take more before it sees
        // that item 5 raised; none runs twice.
        const std::vector<int> ran = record.Counts();
        EXPECT_LE(*std::max_element(ran.begin(), ran.end()), 1) << c.name;
        std::vector<int> counts = ran;
        if (!c.firstRaises)
            for (std::size_t k = 6; k < kCount; ++k) counts[k] = 0;
        EXPECT_EQ(counts, Ones(kCount, 6)) << c.name;
    }
}

TEST(ParallelFor, OnOneThreadEndsAsThePlainLoop) {
    Record record(8);
    EXPECT_THROW(ParallelFor(8,
                             [&](std::size_t k) {
                                 record.Ran(k);
                                 if (k >= 3) throw std::runtime_error("item " + std::to_string(k));
                             },
                             {.threads = 1}),
                 std::runtime_error);
    EXPECT_EQ(record.Counts(), Ones(8, 4));
}

TEST(ParallelFor, RunsTheItemsOfThreadsThatCannotStartOnTheCaller) {
    const std::thread::id caller = std::this_thread::get_id();
    // None starts, or only the first.
    for (int starts : {0, 1}) {
        std::atomic<int> asked{0};
        Record record(500);
        ParallelFor(500, [&](std::size_t k) { record.Ran(k); },
                    {.threads = 4, .start = [&](std::function<void()> work) -> std::jthread {
                         if (asked++ >= starts)
                             throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
                         return std::jthread(std::move(work));
                     }});
        EXPECT_EQ(record.Counts(), Ones(500, 500)) << starts;
        EXPECT_EQ(asked.load(), starts + 1) << "no start is tried after one failed";
        EXPECT_LE(record.Threads().size(), static_cast<std::size_t>(starts + 1));
        if (starts == 0) {
            EXPECT_EQ(record.Threads(), std::set{caller});
        }
    }
}

}  // namespace
}  // namespace rostermark

#pragma once
// Work shared out to a few threads: the items of a loop that do not depend on
// one another (the saves of a long archive, the bands of a tall picture, the
// strips of its compression) run on up to eight threads at once, the caller's
// among them, and the loop ends as the plain loop would.

#include <cstddef>
#include <functional>
#include <thread>

namespace rostermark {

// The most threads a parallel loop runs on: the machine's cores, at most eight.
std::size_t ParallelThreads();

// How a loop shares its items out.
struct ParallelShare {
    // The fewest items worth a thread of their own: a loop of fewer than
    // twice as many runs on the caller alone.
    std::size_t perThread = 1;
    // The most threads, the caller's included (at most eight); 0 for
    // ParallelThreads().
    std::size_t threads = 0;
    // Starts one helper thread running `work`; empty for std::jthread's own.
    // A start that raises leaves its share to the threads already running.
    std::function<std::jthread(std::function<void()> work)> start;
};

// Calls item(k) once for every k from 0 to count - 1, on the caller's thread
// and the helpers `share` allows, each taking the next item not yet begun.
// Once an item has raised, the items not yet taken are left; every item
// taken ends, and then the exception of the first item that raised, in item
// order, reaches the caller: the one the plain loop would have raised. A helper thread that
// cannot start leaves its items to the others: at worst the caller runs them
// all. `item` must be safe to call from several threads at once.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& item, const ParallelShare& share = {});

}  // namespace rostermark

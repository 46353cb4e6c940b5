#pragma once
// The process's memory, beyond what the allocator does of itself.

namespace rostermark {

// Gives the memory freed so far back to the system where the allocator keeps
// it: glibc keeps what each thread freed in that thread's arena, out of reach
// of the others. Elsewhere it does nothing.
void ReleaseFreedMemory();

}  // namespace rostermark

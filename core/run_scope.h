#pragma once
// Identity of the engine run now going. Flags that the game keeps per type
// for "the rest of this run" (a singleton's quit guard, the deferred-call
// timer's quitting flag) remember the run they belong to and start afresh
// when a new engine is made, as a new launch would.

#include <cstdint>

// A number unique to the current engine, or 0 when there is none.
std::uint64_t currentRunId();

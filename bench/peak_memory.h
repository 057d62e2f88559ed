#pragma once
// Peak memory of one piece of work, measured where nothing else in the bench can hide it.

#include <functional>

namespace swaptide::bench {

// Runs `work` in a forked child and returns by how many bytes the child's peak resident size
// rose above its resident size right before `work`. The child first hands its free heap back
// to the system, so memory that the bench freed earlier is not reused unseen, and maps in the
// file pages it shares with its parent, so library code is not counted as the work's memory.
// Throws when `work` fails in the child.
long long PeakBytesAboveBaseline(const std::function<void()>& work);

}  // namespace swaptide::bench

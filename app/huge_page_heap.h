#pragma once
// The heap on transparent huge pages. A backlog's pass fills some 70 MB of fresh memory (the log
// pane's document, the names, the text), and the first touch of every 4 KB page is a page fault:
// on virtual machines that fault is the largest cost a pass adds to its system calls. glibc puts
// its heap on huge pages when told so by a tunable, which it reads only as a program starts.

namespace swaptide {

// Starts this program again in the same process with glibc's huge-page tunable set, unless it
// is set already (by this or by whoever started the program). Returns only when it is set or
// the program cannot be started again, in which case it goes on as it is.
void UseHugePageHeap(char** argv);

}  // namespace swaptide

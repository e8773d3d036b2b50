// Large pages for the heap. A bill of 50,000 items fills some hundred megabytes of small model
// objects; in 4 KiB pages each first touch is a page fault and the walks over the model miss the
// address cache often. Once switched on, every part of the heap that malloc takes from the system
// from then on is marked for transparent huge pages (where the system offers them on request).
#pragma once

namespace platform {

// Switches the marking on for the rest of the process. Answers false where it is not done: a build
// whose allocator is not the C library's (sanitizers), a system without huge pages or one that
// gives them to every heap unasked.
// Call it early in main, before threads start; calling it again changes nothing.
bool UseLargePagesForHeap();

// Freed small blocks join their free neighbours at once instead of waiting in lists of their size.
// A conversion frees one model's nodes while it makes the other model's, which are of other
// sizes: kept apart by size, the freed blocks could not take the new nodes and the heap grew by
// most of a model. Answers false where the allocator is not the C library's.
// Call it early in main, before threads start.
bool MergeFreedBlocksAtOnce();

// For a run whose work ends with the process (a batch run): freed heap memory stays with the
// process for the next blocks and is never handed back, so no free has to look whether the heap
// shrank. Answers false where the allocator is not the C library's.
// Call it early in main, before threads start.
bool KeepHeapToTheEnd();

}  // namespace platform

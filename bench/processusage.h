#pragma once
// What this process holds, from /proc/self: resident memory, open
// descriptors and threads; and from the allocator, the heap bytes in use.

struct ProcessUsage {
    long rssKiB = 0;
    long descriptors = 0;
    long threads = 0;
    // Live allocations only: unlike the resident size it does not count what
    // the allocator keeps after a free (large frame buffers, per-thread
    // arenas), so it grows only with memory that is never given back.
    long heapInUseKiB = 0;
};

ProcessUsage processUsage();

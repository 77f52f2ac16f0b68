#pragma once
// What this process holds, from /proc/self: resident memory, open
// descriptors and threads; and from the allocator, the heap bytes in use.

#include <QStringList>

struct ProcessUsage {
    long rssKiB = 0;
    // The resident size's parts: private memory, mapped files and shared
    // memory (the board's buffers live in a memfd).
    long rssAnonKiB = 0;
    long rssFileKiB = 0;
    long rssShmemKiB = 0;
    long descriptors = 0;
    long threads = 0;
    // Live allocations only: unlike the resident size it does not count what
    // the allocator keeps after a free (large frame buffers, per-thread
    // arenas), so it grows only with memory that is never given back.
    long heapInUseKiB = 0;
    // Freed memory the allocator keeps for reuse.
    long heapFreeKiB = 0;
};

// Idle threads of Qt's global pool (each ends by itself after 30 s unused,
// and there are never more than the pool's maximum) are ended before the
// reading when asked, so that it counts the threads, and their event
// descriptors, that the program keeps.
enum class EndIdlePoolThreads { No, Yes };
ProcessUsage processUsage(EndIdlePoolThreads endIdle = EndIdlePoolThreads::No);

// The allocator hands freed memory back to the system when it is freed, as
// the reading assumes; to be called first thing in main, before any thread.
void keepAllocatorThresholds();

// What each open descriptor leads to ("3 -> socket:[1234]") and each
// thread's name, so that a log tells who made the one that outlived its job.
QStringList openDescriptors();
QStringList threadNames();
// The mappings with at least that much resident, each with its size.
QStringList residentMappings(long minKiB);

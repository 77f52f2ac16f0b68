#pragma once
// What this process holds, from /proc/self: resident memory, open
// descriptors and threads.

struct ProcessUsage {
    long rssKiB = 0;
    long descriptors = 0;
    long threads = 0;
};

ProcessUsage processUsage();

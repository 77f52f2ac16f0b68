#include "processusage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <malloc.h>

namespace {

long statusField(const QByteArray& status, const char* key)
{
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

} // namespace

ProcessUsage processUsage()
{
    // Free memory the allocator still holds (large frame buffers once freed,
    // other threads' arenas) is handed back first, so that the resident size
    // grows with what the process keeps, not with what the allocator caches.
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/status"));
    ProcessUsage u;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray status = f.readAll();
        u.rssKiB = statusField(status, "VmRSS:");
        u.threads = statusField(status, "Threads:");
    }
    const struct mallinfo2 heap = mallinfo2();
    u.heapInUseKiB = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    u.descriptors = static_cast<long>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    return u;
}

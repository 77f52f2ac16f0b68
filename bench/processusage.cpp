#include "processusage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <malloc.h>
#include <unistd.h>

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

void keepAllocatorThresholds()
{
    // glibc raises its mmap threshold to the size of each large block freed
    // (up to 32 MiB on a 64-bit host) and its trim threshold to twice that.
    // After the first large buffer is freed, later ones come from the arena
    // of the thread that asks, and freed memory at the top of a thread's
    // arena is kept up to the raised trim threshold; malloc_trim() hands back the
    // main arena's top but only the free chunks inside the other arenas,
    // never their tops. The resident size then rose and fell by some 10 MiB
    // from one reading to the next, with the heap in use unchanged.
    // Setting the thresholds (here to glibc's own starting values) turns the
    // raising off: a large block is mapped and unmapped as it comes and goes,
    // and a top beyond the threshold is handed back when freed.
    constexpr int kThresholdBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kThresholdBytes);
}

ProcessUsage processUsage(EndIdlePoolThreads endIdle)
{
    if (endIdle == EndIdlePoolThreads::Yes) {
        // Ends the pool's idle threads once no job runs.
        constexpr int kPoolWaitMs = 10000;
        if (!QThreadPool::globalInstance()->waitForDone(kPoolWaitMs)) {
            qWarning("the global thread pool still ran a job after %d ms", kPoolWaitMs);
        }
    }
    // Free memory the allocator still holds is handed back first, so that
    // the resident size grows with what the process keeps, not with what the
    // allocator caches (see keepAllocatorThresholds).
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/status"));
    ProcessUsage u;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray status = f.readAll();
        u.rssKiB = statusField(status, "VmRSS:");
        u.rssAnonKiB = statusField(status, "RssAnon:");
        u.rssFileKiB = statusField(status, "RssFile:");
        u.rssShmemKiB = statusField(status, "RssShmem:");
        u.threads = statusField(status, "Threads:");
    }
    const struct mallinfo2 heap = mallinfo2();
    u.heapInUseKiB = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    u.heapFreeKiB = static_cast<long>(heap.fordblks / 1024);
    u.descriptors = static_cast<long>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    return u;
}

QStringList openDescriptors()
{
    QStringList out;
    const QDir dir(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : dir.entryList(QDir::Files | QDir::System)) {
        // The link's own text: sockets and pipes are no paths to resolve.
        char target[256] = {};
        const ssize_t n =
            ::readlink(QFile::encodeName(dir.filePath(fd)).constData(), target, sizeof target - 1);
        out << fd + QStringLiteral(" -> ") + QString::fromLocal8Bit(target, n > 0 ? int(n) : 0);
    }
    return out;
}

QStringList threadNames()
{
    QStringList out;
    const QDir dir(QStringLiteral("/proc/self/task"));
    for (const QString& tid : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(dir.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly)) {
            out << QString::fromLocal8Bit(comm.readAll().trimmed());
        }
    }
    out.sort();
    return out;
}

QStringList residentMappings(long minKiB)
{
    QStringList out;
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly)) {
        return out;
    }
    QByteArray head;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.split(' ').value(0).contains('-')) {
            head = line;
        } else if (line.startsWith("Rss:")) {
            const long kib = line.mid(4).trimmed().split(' ').value(0).toLong();
            if (kib >= minKiB) {
                out << QString::number(kib) + QStringLiteral(" KiB ") +
                           QString::fromLocal8Bit(head);
            }
        }
    }
    return out;
}

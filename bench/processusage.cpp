#include "processusage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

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
    QFile f(QStringLiteral("/proc/self/status"));
    ProcessUsage u;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray status = f.readAll();
        u.rssKiB = statusField(status, "VmRSS:");
        u.threads = statusField(status, "Threads:");
    }
    u.descriptors = static_cast<long>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    return u;
}

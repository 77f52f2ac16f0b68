#include "core/atomicfile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace atomicfile {
namespace {

// Owns one descriptor for the length of a call.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports whether the close (the last chance to see a
    // deferred write error) succeeded.
    bool closeChecked()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeFully(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// A replace cut short (a power cut, a kill) leaves its temporary; each
// replace first removes those left beside its file, so they cannot pile up
// until the disk is full. Only this process's regular files of the pattern.
constexpr const char* kTemporarySuffix = ".tmp-XXXXXX";

void removeStaleTemporaries(const QByteArray& path)
{
    const QFileInfo target(QString::fromLocal8Bit(path));
    const QDir dir(target.absolutePath());
    const QString pattern = target.fileName() + QStringLiteral(".tmp-??????");
    for (const QFileInfo& left :
         dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (left.ownerId() == ::geteuid()) {
            ::unlink(left.absoluteFilePath().toLocal8Bit().constData());
        }
    }
}

void syncDirectoryOf(const QByteArray& path)
{
    const QByteArray dir = QFileInfo(QString::fromLocal8Bit(path)).absolutePath().toLocal8Bit();
    const Fd dfd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dfd.get() >= 0) {
        ::fsync(dfd.get());
    }
}

// mkstemp makes the temporary 0600 and owned by us; the file it replaces
// keeps its own mode and owner (the start script stays executable, the
// deployment settings readable by their owner only). A new file is 0644.
// The owner goes first: changing it clears set-id bits that chmod then
// restores. Only root may give a file away; a process that is not root
// replaces another owner's file as its own, as sed -i does.
constexpr mode_t kNewFileMode = 0644;

bool takeOverModeAndOwner(const QByteArray& path, int fd)
{
    struct stat old {};
    if (::stat(path.constData(), &old) != 0) {
        return errno == ENOENT && ::fchmod(fd, kNewFileMode) == 0;
    }
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
        return false;
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

} // namespace

bool replace(const QString& hostPath, const QByteArray& bytes)
{
    const QByteArray path = hostPath.toLocal8Bit();
    removeStaleTemporaries(path);
    QByteArray tmpl = path + kTemporarySuffix;
    Fd fd(::mkstemp(tmpl.data()));
    if (fd.get() < 0) {
        qWarning("cannot create a temporary beside %s: %s", path.constData(), std::strerror(errno));
        return false;
    }
    if (!takeOverModeAndOwner(path, fd.get())) {
        qWarning("cannot give the temporary of %s its mode: %s", path.constData(),
                 std::strerror(errno));
        ::unlink(tmpl.constData());
        return false;
    }
    const bool written = writeFully(fd.get(), bytes.constData(), bytes.size());
    const bool synced = written && ::fsync(fd.get()) == 0;
    const bool closed = fd.closeChecked();
    if (!written || !synced || !closed) {
        qWarning("cannot write %s: %s", path.constData(), std::strerror(errno));
        ::unlink(tmpl.constData());
        return false;
    }
    if (::rename(tmpl.constData(), path.constData()) != 0) {
        qWarning("cannot replace %s: %s", path.constData(), std::strerror(errno));
        ::unlink(tmpl.constData());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

bool appendLine(const QString& hostPath, const QByteArray& bytes)
{
    const QByteArray path = hostPath.toLocal8Bit();
    Fd fd(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        return false;
    }
    const off_t oldSize = ::lseek(fd.get(), 0, SEEK_END);
    if (oldSize < 0) {
        return false;
    }
    QByteArray record;
    if (oldSize > 0) {
        char last = 0;
        if (::pread(fd.get(), &last, 1, oldSize - 1) != 1) {
            return false;
        }
        if (last != '\n') {
            record.append('\n');
        }
    }
    record.append(bytes);
    if (!writeFully(fd.get(), record.constData(), record.size()) || ::fsync(fd.get()) != 0) {
        qWarning("cannot append to %s: %s", path.constData(), std::strerror(errno));
        if (::ftruncate(fd.get(), oldSize) == 0) {
            ::fsync(fd.get());
        }
        return false;
    }
    const bool isNew = oldSize == 0;
    if (!fd.closeChecked()) {
        return false;
    }
    if (isNew) {
        syncDirectoryOf(path);
    }
    return true;
}

bool readAll(const QString& hostPath, QByteArray& out)
{
    const QByteArray path = hostPath.toLocal8Bit();
    const Fd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return false;
    }
    out.clear();
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        out.append(buf, n);
    }
}

QString decodeText(const QByteArray& bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

} // namespace atomicfile

/*
 * Runs a program without a shell and collects at most limit bytes of its standard output through a
 * pipe. runBounded() spawns, reads and reaps the child; runWrapped() builds the argument list from
 * a command line, calls it and turns the result into text. The caller is blocked until the child
 * has exited.
 */
#include "wifiservice/boundedrun.h"

#include "wifiservice/wifitext.h"

#include "platform/programs.h"

#include <QDebug>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern "C" char** environ;

namespace {

// Owns one end of a pipe.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    // Setting -1 makes a second call harmless, so an end closed early is not closed again by the
    // destructor.
    void reset()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

// Destroys the action list only when its initialisation succeeded; ok() must be asked before get()
// is used.
class SpawnActions {
public:
    SpawnActions() { m_ok = ::posix_spawn_file_actions_init(&m_actions) == 0; }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions()
    {
        if (m_ok) {
            ::posix_spawn_file_actions_destroy(&m_actions);
        }
    }
    bool ok() const { return m_ok; }
    posix_spawn_file_actions_t* get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
    bool m_ok = false;
};

} // namespace

BoundedOutput runBounded(const QByteArray& program, const QList<QByteArray>& args,
                         std::size_t limit)
{
    BoundedOutput result;
    int ends[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes as its
    // standard output stays open.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return result;
    }
    Fd readEnd(ends[0]);
    Fd writeEnd(ends[1]);

    SpawnActions actions;
    if (!actions.ok() ||
        ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) !=
            0 ||
        ::posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO) != 0) {
        return result;
    }

    const std::string path = plat::programPath(program.toStdString());
    // argv points into these strings, so the store is filled completely before any pointer is
    // taken and must outlive the spawn call.
    std::vector<std::string> argStore;
    argStore.reserve(static_cast<std::size_t>(args.size()) + 1);
    argStore.push_back(program.toStdString());
    for (const QByteArray& a : args) {
        argStore.emplace_back(a.constData(), static_cast<std::size_t>(a.size()));
    }
    std::vector<char*> argv;
    argv.reserve(argStore.size() + 1);
    for (std::string& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    if (::posix_spawnp(&pid, path.c_str(), actions.get(), nullptr, argv.data(), environ) != 0) {
        return result;
    }
    result.started = true;
    // The parent's write end must go before reading, or read() would never report the end of the
    // output.
    writeEnd.reset();

    result.output.resize(static_cast<qsizetype>(limit));
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(readEnd.get(), result.output.data() + got, limit - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    result.output.truncate(static_cast<qsizetype>(got));
    // Closed before the wait: a child still writing past the limit then gets a broken pipe instead
    // of blocking on a full one, which would hold up waitpid().
    readEnd.reset();

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

QString runWrapped(const char* stem, const QByteArray& command, const QList<QByteArray>& extra,
                   std::size_t limit, const char* successTrace)
{
    QList<QByteArray> words = wifitext::splitAtBlanks(command);
    // takeFirst() needs a non-empty list, so command must hold at least one word. The extra
    // arguments are appended unsplit and may contain blanks.
    const QByteArray program = words.takeFirst();
    words.append(extra);
    const BoundedOutput out = runBounded(program, words, limit);
    if (!out.started) {
        qDebug("%s popen error!\n", stem);
        return {};
    }
    if (out.output.isEmpty()) {
        qDebug("%s read error! \n", stem);
        return {};
    }
    if (successTrace != nullptr) {
        // successTrace is itself the printf format and receives the output as its one argument.
        qDebug(successTrace, out.output.constData());
    }
    return QString::fromLatin1(out.output);
}

/*
 * Runs ffprobe or ffmpeg as a child process and turns what it prints into answers about a
 * recording. Each question goes through run(), which collects both output streams under one
 * deadline and gives exit code -1 when the program could not be started, was killed or took too
 * long. The question functions then read the text, each with its own answer for failure.
 * recordingFaults() combines three of them into one verdict.
 */
#include "mediaprobe.h"

#include <QDeadlineTimer>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mediaprobe {

namespace {

// The deadline for one program's output, in milliseconds: one minute.
constexpr int kRunMs = 60000;

// Both ends of a pipe, closed on every exit path.
struct Pipe {
    int fd[2] = {-1, -1};
    // Close-on-exec keeps these descriptors out of the started program; it gets only the copies
    // made on 1 and 2.
    bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
    void close(int end)
    {
        if (fd[end] >= 0) {
            ::close(fd[end]);
            // Marks the end as closed, so the destructor does not close a number that may by then
            // belong to another file.
            fd[end] = -1;
        }
    }
    ~Pipe()
    {
        close(0);
        close(1);
    }
};

// Reads both pipes until both reach their end or the deadline passes.
bool drain(Pipe& out, Pipe& err, Result& r, const QDeadlineTimer& deadline)
{
    std::array<char, 65536> buf{};
    while (out.fd[0] >= 0 || err.fd[0] >= 0) {
        // poll() skips negative descriptors, so a pipe already closed can stay in its place in the
        // array.
        std::array<pollfd, 2> fds = {{{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}}};
        const int left = static_cast<int>(deadline.remainingTime());
        if (left == 0) {
            return false;
        }
        // After an interruption the revents are still 0, so nothing is read and the loop goes
        // round with the time left.
        if (::poll(fds.data(), fds.size(), left) < 0 && errno != EINTR) {
            return false;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            Pipe& p = i == 0 ? out : err;
            // Also reached on a hang-up without data, where read() returns 0 and the pipe is
            // closed below.
            const ssize_t n = ::read(fds[i].fd, buf.data(), buf.size());
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf.data(), static_cast<qsizetype>(n));
            } else if (n == 0 || errno != EINTR) {
                p.close(0);
            }
        }
    }
    return true;
}

} // namespace

// Started with posix_spawn rather than QProcess: QProcess's child runs Qt's
// own code in the parent's memory until it executes the program, and under
// the thread sanitizer that code's descriptor calls are booked to the
// parent's main thread, which then reports races that are not there.
Result run(const QString& program, const QStringList& args)
{
    Result r;
    Pipe out;
    Pipe err;
    if (!out.open() || !err.open()) {
        return r;
    }
    std::vector<std::string> argv = {program.toStdString()};
    argv.reserve(static_cast<size_t>(args.size()) + 1);
    for (const QString& a : args) {
        argv.push_back(a.toStdString());
    }
    std::vector<char*> argp;
    argp.reserve(argv.size() + 1);
    // Pointers are taken only once argv is complete, since growing it could move the strings.
    for (std::string& a : argv) {
        argp.push_back(a.data());
    }
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An empty standard input keeps the program from waiting for a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or the reads would never see the end of the output.
    out.close(1);
    err.close(1);
    if (rc != 0) {
        return r;
    }
    // Read before waiting: a child blocked on a full pipe would never exit.
    const bool drained = drain(out, err, r, QDeadlineTimer(kRunMs));
    if (!drained) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    // A killed child is waited for as well, so that it does not stay a zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Partial output is dropped, so it cannot pass for an answer.
    if (!drained) {
        return Result{};
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

QString streamEntry(const QString& file, const QString& entry)
{
    // The output format leaves out section names and keys, so "width" gives just the number.
    const Result r = run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                     "stream=" + entry, "-of", "default=nw=1:nk=1", file});
    return QString::fromUtf8(r.out).trimmed();
}

int countedFrames(const QString& file)
{
    const Result r =
        run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                        "stream=nb_read_frames", "-of", "default=nw=1:nk=1", file});
    bool ok = false;
    const int n = QString::fromUtf8(r.out).trimmed().toInt(&ok);
    // Empty or non-numeric output gives -1, which differs from a count of 0.
    return ok ? n : -1;
}

int countedPackets(const QString& file)
{
    const Result r = run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                     "packet=size", "-of", "csv=p=0", file});
    // Without this check a failed run with no output would count as 0 packets.
    if (r.exitCode != 0) {
        return -1;
    }
    return static_cast<int>(QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts).size());
}

QString firstFrame(const QString& file)
{
    // Reads a single packet, so a long file is not gone through.
    const Result r =
        run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1",
                        "-show_entries", "frame=key_frame,pict_type", "-of", "csv=p=0", file});
    return QString::fromUtf8(r.out).trimmed().split('\n').value(0);
}

QByteArray decodeErrors(const QString& file)
{
    const Result r = run("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-f", "null", "-"});
    // A failure without a message must not look like a file that decoded without complaint.
    if (r.exitCode != 0 && r.err.isEmpty()) {
        return "ffmpeg exited with " + QByteArray::number(r.exitCode);
    }
    return r.err;
}

QByteArray firstPicture(const QString& file)
{
    const Result r = run("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-frames:v", "1", "-f",
                                    "rawvideo", "-pix_fmt", "yuv420p", "-"});
    return r.out;
}

std::string recordingFaults(const QString& file, int frames)
{
    // Faults are gathered, not stopped at the first, so one failed test shows them all.
    QStringList faults;
    const int counted = countedFrames(file);
    if (counted != frames) {
        faults << QStringLiteral("%1 frames, not %2").arg(counted).arg(frames);
    }
    const QString first = firstFrame(file);
    if (first != QLatin1String("1,I")) {
        faults << "first frame \"" + first + "\", not a key frame";
    }
    const QByteArray errors = decodeErrors(file);
    if (!errors.isEmpty()) {
        faults << "ffmpeg: " + QString::fromUtf8(errors).trimmed();
    }
    return faults.join("; ").toStdString();
}

} // namespace mediaprobe

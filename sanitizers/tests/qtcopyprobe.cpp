// What the thread sanitizer sees of the program's memory read on the main
// thread's tick after a QThread wrote it (sanitizers/tsanpreload.c). In each
// race mode a QThread writes once and raises a flag that orders nothing for
// the sanitizer; the tick, a 1 ms QTimer, waits for the flag and then reads:
//   int        an int, read by the tick's own code;
//   bytes      a heap buffer, copied by QByteArray(const char*, n);
//   rawdata    the same buffer, wrapped by QByteArray::fromRawData and then
//              copied by detaching;
//   image      the same buffer as a QImage's pixels, copied by QImage::copy.
// The sanitizer must report each, naming the reading function (the tick's
// own, or the Qt function that copies for it) and the thread's writing one.
// The hand-over modes must stay free of reports:
//   mutex      the thread writes each frame under a QMutex, the tick copies
//              it under the same one;
//   signal     the thread writes a frame and then emits a signal, queued to
//              the main thread (waiting idle in its event loop), whose slot
//              copies it;
//   queue      Qt's own copies: the thread and the main thread both insert
//              into the main thread's posted-event list (a queued signal and
//              a normal-priority event each go before the low-priority
//              events waiting there), which Qt Core orders by its own
//              locking alone.
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 16;
constexpr int kBytes = kWidth * kHeight;
constexpr int kRounds = 50;

// On the heap, as the camera's buffers are: a copy from one heap block into
// another must stay checked.
unsigned char* const g_frame = new unsigned char[kBytes];
int g_count = 0;
// Relaxed: it orders nothing for the sanitizer, it only makes the tick's read
// come after the thread's write.
std::atomic<int> g_written{0};
std::atomic<int> g_taken{0};

__attribute__((noinline)) void writeFrame(int round)
{
    for (int i = 0; i < kBytes; ++i) {
        g_frame[i] = static_cast<unsigned char>(round + i);
    }
}

bool frameHolds(const unsigned char* bytes, int round)
{
    for (int i = 0; i < kBytes; ++i) {
        if (bytes[i] != static_cast<unsigned char>(round + i)) {
            return false;
        }
    }
    return true;
}

bool frameHolds(const QByteArray& copy, int round)
{
    return copy.size() == kBytes &&
           frameHolds(reinterpret_cast<const unsigned char*>(copy.constData()), round);
}

__attribute__((noinline)) void writeCount()
{
    g_count = 42;
}

__attribute__((noinline)) bool tickReadsCount()
{
    return g_count == 42;
}

__attribute__((noinline)) bool tickCopiesBytes()
{
    return frameHolds(QByteArray(reinterpret_cast<const char*>(g_frame), kBytes), 1);
}

__attribute__((noinline)) bool tickCopiesRawData()
{
    QByteArray copy = QByteArray::fromRawData(reinterpret_cast<const char*>(g_frame), kBytes);
    copy.detach();
    return frameHolds(copy, 1);
}

__attribute__((noinline)) bool tickCopiesImage()
{
    const QImage view(g_frame, kWidth, kHeight, kWidth, QImage::Format_Grayscale8);
    const QImage copy = view.copy();
    return !copy.isNull() && frameHolds(copy.constBits(), 1);
}

// Never deleted, nor waited for: QThread::wait learns that the thread ended
// through Qt's own mutex, which the sanitizer cannot see, and would have the
// deletion reported against the thread's last steps.
QThread* startThread(std::function<void()> body)
{
    QThread* thread = QThread::create(std::move(body));
    thread->start();
    return thread;
}

// Runs the event loop with a 1 ms tick until step says it is done; its
// verdict is the exit status.
int runTicks(const std::function<bool(bool*)>& step)
{
    bool good = true;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (step(&good)) {
            QCoreApplication::exit(good ? 0 : 1);
        }
    });
    tick.start(1);
    return QCoreApplication::exec();
}

int race(void (*write)(), bool (*read)())
{
    startThread([write] {
        write();
        g_written.store(1, std::memory_order_relaxed);
    });
    return runTicks([read](bool* good) {
        if (g_written.load(std::memory_order_relaxed) == 0) {
            return false;
        }
        *good = read();
        return true;
    });
}

int mutexHandoff()
{
    QMutex lock;
    // The thread writes the next frame only after the tick took the last
    // one, so the two never wait for each other's lock.
    startThread([&lock] {
        for (int round = 1; round <= kRounds; ++round) {
            while (g_taken.load(std::memory_order_relaxed) != round - 1) {
                QThread::yieldCurrentThread();
            }
            const QMutexLocker guard(&lock);
            writeFrame(round);
            g_written.store(round, std::memory_order_relaxed);
        }
    });
    return runTicks([&lock](bool* good) {
        const int taken = g_taken.load(std::memory_order_relaxed);
        if (g_written.load(std::memory_order_relaxed) == taken) {
            return false;
        }
        {
            const QMutexLocker guard(&lock);
            *good = *good && frameHolds(QByteArray(reinterpret_cast<const char*>(g_frame), kBytes),
                                        taken + 1);
        }
        g_taken.store(taken + 1, std::memory_order_relaxed);
        return taken + 1 == kRounds;
    });
}

} // namespace

class FrameSource : public QObject {
    Q_OBJECT
signals:
    void frameReady(int round);
};

namespace {

int signalHandoff()
{
    // Left for the process's end: the thread may still be leaving the emit.
    FrameSource& source = *new FrameSource;
    bool good = true;
    // The slot runs on the main thread, the signal comes from the writer.
    QObject::connect(
        &source, &FrameSource::frameReady, qApp,
        [&good](int round) {
            good = good &&
                   frameHolds(QByteArray(reinterpret_cast<const char*>(g_frame), kBytes), round);
            QCoreApplication::exit(good ? 0 : 1);
        },
        Qt::QueuedConnection);
    startThread([&source] {
        writeFrame(1);
        emit source.frameReady(1);
    });
    return QCoreApplication::exec();
}

class Counter : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User) {
            return QObject::event(event);
        }
        ++delivered;
        return true;
    }
    int delivered = 0;
};

int postedEvents()
{
    constexpr int kPosts = 2000;
    Counter counter;
    QObject receiver;
    FrameSource& source = *new FrameSource; // as in signalHandoff
    int calls = 0;
    QObject::connect(
        &source, &FrameSource::frameReady, &receiver, [&calls](int) { ++calls; },
        Qt::QueuedConnection);
    // The list is grown first, while the main thread is alone: it keeps its
    // block, and later insertions only move events within it. (Growing it
    // from both threads at once frees a block the other allocated, unseen in
    // the same way, but no copy.)
    for (int i = 0; i < 4 * kPosts; ++i) {
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User), Qt::LowEventPriority);
    }
    QCoreApplication::sendPostedEvents();
    // Each tick the main thread posts a batch, and the thread as many calls
    // while the tick waits: low-priority events wait at the end of the list,
    // and every normal one, the thread's among them, is inserted before them,
    // moving them along.
    startThread([&source] {
        for (int i = 0; i < kPosts; ++i) {
            while (g_written.load(std::memory_order_relaxed) <= i) {
                QThread::yieldCurrentThread();
            }
            emit source.frameReady(i);
            g_taken.store(i + 1, std::memory_order_relaxed);
        }
    });
    int posted = 0;
    return runTicks([&](bool*) {
        for (int i = 0; i < 20 && posted < kPosts; ++i, ++posted) {
            QCoreApplication::postEvent(&counter, new QEvent(QEvent::User), Qt::LowEventPriority);
            QCoreApplication::postEvent(&counter, new QEvent(QEvent::User),
                                        Qt::NormalEventPriority);
        }
        g_written.store(posted, std::memory_order_relaxed);
        while (g_taken.load(std::memory_order_relaxed) < posted) {
            QThread::yieldCurrentThread();
        }
        return calls == kPosts && counter.delivered == 6 * kPosts;
    });
}

struct Mode {
    const char* name;
    std::function<int()> run;
};

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    const Mode modes[] = {
        {"int", [] { return race(writeCount, tickReadsCount); }},
        {"bytes", [] { return race([] { writeFrame(1); }, tickCopiesBytes); }},
        {"rawdata", [] { return race([] { writeFrame(1); }, tickCopiesRawData); }},
        {"image", [] { return race([] { writeFrame(1); }, tickCopiesImage); }},
        {"mutex", mutexHandoff},
        {"signal", signalHandoff},
        {"queue", postedEvents},
    };
    for (const Mode& mode : modes) {
        if (argc == 2 && std::strcmp(argv[1], mode.name) == 0) {
            return mode.run();
        }
    }
    std::fprintf(stderr, "usage: %s int|bytes|rawdata|image|mutex|signal|queue\n", argv[0]);
    return 2;
}

#include "qtcopyprobe.moc"

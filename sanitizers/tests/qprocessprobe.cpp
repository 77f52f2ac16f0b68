// What the thread sanitizer sees of a thread after that thread has started a
// program with QProcess (sanitizers/tsanpreload.c). Each mode starts one
// program first, then:
//   handoff  (as the only thread) hands a map to a second thread under a
//            mutex: ordered, so the run must stay free of reports;
//   race     (beside a second thread) writes a value that the second thread
//            reads with nothing ordering the two: the sanitizer must report
//            it, naming readRacyValue.
#include <QCoreApplication>
#include <QProcess>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

void startProgram()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        std::fprintf(stderr, "the program did not run\n");
        std::exit(2);
    }
}

std::mutex g_tableLock;
std::map<int, std::shared_ptr<int>> g_table;

void churnTable(int base)
{
    for (int i = 0; i < 2000; ++i) {
        {
            const std::lock_guard<std::mutex> guard(g_tableLock);
            g_table[base + i % 5] = std::make_shared<int>(i);
        }
        std::this_thread::yield();
        const std::lock_guard<std::mutex> guard(g_tableLock);
        g_table.erase(base + i % 5);
    }
}

int handoff()
{
    startProgram();
    std::thread other([] { churnTable(100); });
    churnTable(0);
    other.join();
    return 0;
}

int g_racyValue = 0;
// Relaxed: it orders nothing for the sanitizer, it only makes the reader
// come after the write.
std::atomic<bool> g_written{false};

__attribute__((noinline)) int readRacyValue()
{
    return g_racyValue;
}

int race()
{
    std::thread reader([] {
        while (!g_written.load(std::memory_order_relaxed)) {
            std::this_thread::yield();
        }
        std::printf("read %d\n", readRacyValue());
    });
    startProgram();
    g_racyValue = 42;
    g_written.store(true, std::memory_order_relaxed);
    reader.join();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "handoff") == 0) {
        return handoff();
    }
    if (argc == 2 && std::strcmp(argv[1], "race") == 0) {
        return race();
    }
    std::fprintf(stderr, "usage: %s handoff|race\n", argv[0]);
    return 2;
}

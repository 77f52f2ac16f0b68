// Under the thread sanitizer these fail with race reports when the owner's
// join does not see the thread's end; in every build they fail by hanging
// when join waits for a thread that never ran or already exited.
#include "wifiservice/threadend.h"

#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

class Worker : public QThread {
public:
    ThreadEnd end;
    int written = 0; // plain on purpose: only join() orders it

protected:
    void run() override
    {
        end.arm();
        written = 42;
    }
};

TEST(ThreadEnd, TheOwnerSeesTheEndOfAThreadThatFinishedBeforeItWaited)
{
    for (int round = 0; round < 10; ++round) {
        auto worker = std::make_unique<Worker>();
        worker->start();
        // Let the thread finish first, so that wait() does not block.
        while (!worker->isFinished()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker->wait();
        worker->end.join();
        EXPECT_EQ(worker->written, 42);
        worker.reset();
    }
}

TEST(ThreadEnd, JoinReturnsAtOnceForAThreadThatNeverRan)
{
    Worker idle;
    idle.wait();
    idle.end.join();
    EXPECT_EQ(idle.written, 0);
}

} // namespace

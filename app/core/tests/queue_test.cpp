// The encoded-frame queue: capacity, order across the ring, and the
// producer's wait on a full queue.
#include "core/gdata.h"
#include "core/osalqueue.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace {

// Distinct pointers to queue: the n-th element of a table (a queue that
// never refuses runs off its end and throws).
void* item(intptr_t n)
{
    static std::array<char, 128> items;
    return &items.at(static_cast<size_t>(n));
}

class Queue {
public:
    explicit Queue(int capacity) { EXPECT_EQ(OSAL_QueueCreate(&q, capacity), OSAL_ErrorNone); }
    ~Queue() { OSAL_QueueTerminate(&q); }
    // How many items fit before OSAL_Queue refuses.
    int fill()
    {
        int n = 0;
        while (OSAL_Queue(&q, item(n + 1)) == 0) {
            ++n;
        }
        return n;
    }
    OsalQueue q{};
};

TEST(OsalQueue, HoldsCapacityLessOne)
{
    const struct {
        int capacity;
        int holds;
    } cases[] = {{30, 29}, {3, 2}, {2, 1}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        Queue queue(c.capacity);
        EXPECT_EQ(queue.fill(), c.holds) << c.capacity;
        EXPECT_EQ(OSAL_GetElemNum(&queue.q), c.holds);
    }
}

TEST(OsalQueue, FullQueueAcceptsAgainAfterADequeue)
{
    Queue queue(30);
    ASSERT_EQ(queue.fill(), 29);
    EXPECT_EQ(OSAL_Queue(&queue.q, item(100)), -1);
    EXPECT_EQ(OSAL_Dequeue(&queue.q), item(1));
    EXPECT_EQ(OSAL_Queue(&queue.q, item(100)), 0);
}

TEST(OsalQueue, KeepsOrderAcrossTheWrap)
{
    Queue queue(4); // three cells
    intptr_t next = 1;
    intptr_t expected = 1;
    for (int round = 0; round < 10; ++round) {
        ASSERT_EQ(OSAL_Queue(&queue.q, item(next++)), 0);
        ASSERT_EQ(OSAL_Queue(&queue.q, item(next++)), 0);
        EXPECT_EQ(OSAL_Dequeue(&queue.q), item(expected++));
        EXPECT_EQ(OSAL_Dequeue(&queue.q), item(expected++));
    }
    EXPECT_EQ(OSAL_Dequeue(&queue.q), nullptr);
    EXPECT_EQ(OSAL_GetElemNum(&queue.q), 0);
}

TEST(OsalQueue, NullArguments)
{
    EXPECT_EQ(OSAL_QueueCreate(nullptr, 3), OSAL_ErrorBadParameter);
    EXPECT_EQ(OSAL_Queue(nullptr, item(1)), -1);
    EXPECT_EQ(OSAL_Dequeue(nullptr), nullptr);
    EXPECT_EQ(OSAL_GetElemNum(nullptr), -1);
    EXPECT_EQ(OSAL_MutexLock(nullptr), OSAL_ErrorBadParameter);
    EXPECT_EQ(OSAL_MutexTerminate(nullptr), OSAL_ErrorBadParameter);
}

TEST(OsalQueue, AfterItsEndRefusesEverythingAndEndsOnce)
{
    Queue queue(4);
    ASSERT_EQ(OSAL_Queue(&queue.q, item(1)), 0);
    ASSERT_EQ(OSAL_QueueTerminate(&queue.q), OSAL_ErrorNone);
    EXPECT_EQ(OSAL_Queue(&queue.q, item(2)), -1);
    EXPECT_EQ(OSAL_Dequeue(&queue.q), nullptr);
    EXPECT_EQ(OSAL_GetElemNum(&queue.q), 0);
    // A second end finds no mutex left to free (the fixture ends it once more).
    EXPECT_EQ(OSAL_QueueTerminate(&queue.q), OSAL_ErrorBadParameter);
}

TEST(EncodedFrames, EnqueueCopiesAndWaitsWhileFull)
{
    GData d;
    unsigned char buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    d.m_pH264Buffer = new unsigned char[sizeof buffer];
    std::copy(buffer, buffer + sizeof buffer, d.m_pH264Buffer);
    d.m_nH264Size = 8;
    d.m_bH264KeyFrame = true;
    ASSERT_EQ(d.H264Enqueue(), 1);
    d.m_pH264Buffer[0] = 9; // the queued frame owns its own copy
    d.m_bH264KeyFrame = false;
    d.m_nH264Size = 3;
    for (int i = 1; i < 29; ++i) {
        ASSERT_EQ(d.H264Enqueue(), 1);
    }
    std::atomic<bool> done{false};
    std::thread producer([&] {
        d.H264Enqueue();
        done = true;
    });
    // The 30th frame waits; it is queued once a frame is taken.
    for (int i = 0; i < 50 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(done);
    ASSERT_EQ(d.H264Dequeue(), 1);
    producer.join();
    EXPECT_TRUE(done);
    EncodedFrame* first = d.m_pEncodedFrame;
    EXPECT_EQ(first->keyFrame, 1);
    EXPECT_EQ(first->size, 8);
    EXPECT_EQ(first->data[0], 1);
    EXPECT_EQ(first->data[7], 8);
    std::free(first->data);
    delete first;
    EXPECT_EQ(OSAL_GetElemNum(&d.m_queueH264), 29);
    d.H264Emptyqueue();
    EXPECT_EQ(OSAL_GetElemNum(&d.m_queueH264), 0);
    EXPECT_EQ(d.H264Dequeue(), 0);
    EXPECT_EQ(d.m_pEncodedFrame, nullptr);
}

} // namespace

/*
 * Keeps borrowed pointers in a circular list of cells that is allocated once, at creation, and
 * guarded by a heap-allocated pthread mutex. The producer fills the tail cell and the consumer
 * empties the head cell, each then stepping on to the next cell. A null item marks a free cell, so
 * null itself must not be queued. Terminating frees the cells but not the items still in them, so
 * the queue should be drained first.
 */
#include "core/osalqueue.h"

#include <pthread.h>

#include <cstdlib>

namespace {

constexpr int kSmallestRing = 3; // below this the ring is one cell

int cellCount(int capacity)
{
    // Capacity 5 gives 4 cells, capacity 3 gives 2, and anything smaller gives 1.
    return capacity < kSmallestRing ? 1 : capacity - 1;
}

} // namespace

OSAL_ERRORTYPE OSAL_MutexCreate(OSAL_MutexHandle* mutex)
{
    if (mutex == nullptr) {
        return OSAL_ErrorBadParameter;
    }
    auto* m = static_cast<pthread_mutex_t*>(std::malloc(sizeof(pthread_mutex_t)));
    if (m == nullptr) {
        return OSAL_ErrorInsufficientResources;
    }
    if (pthread_mutex_init(m, nullptr) != 0) {
        std::free(m);
        return OSAL_ErrorUndefined;
    }
    *mutex = m;
    return OSAL_ErrorNone;
}

OSAL_ERRORTYPE OSAL_MutexTerminate(OSAL_MutexHandle mutex)
{
    if (mutex == nullptr) {
        return OSAL_ErrorBadParameter;
    }
    auto* m = static_cast<pthread_mutex_t*>(mutex);
    // When destroying fails the memory is kept, since whoever still uses the mutex would otherwise
    // touch freed memory.
    if (pthread_mutex_destroy(m) != 0) {
        return OSAL_ErrorUndefined;
    }
    std::free(m);
    return OSAL_ErrorNone;
}

OSAL_ERRORTYPE OSAL_MutexLock(OSAL_MutexHandle mutex)
{
    if (mutex == nullptr) {
        return OSAL_ErrorBadParameter;
    }
    return pthread_mutex_lock(static_cast<pthread_mutex_t*>(mutex)) == 0 ? OSAL_ErrorNone
                                                                         : OSAL_ErrorUndefined;
}

OSAL_ERRORTYPE OSAL_MutexUnlock(OSAL_MutexHandle mutex)
{
    if (mutex == nullptr) {
        return OSAL_ErrorBadParameter;
    }
    return pthread_mutex_unlock(static_cast<pthread_mutex_t*>(mutex)) == 0 ? OSAL_ErrorNone
                                                                           : OSAL_ErrorUndefined;
}

OSAL_ERRORTYPE OSAL_QueueCreate(OsalQueue* queue, int capacity)
{
    if (queue == nullptr) {
        return OSAL_ErrorBadParameter;
    }
    const OSAL_ERRORTYPE err = OSAL_MutexCreate(&queue->mutex);
    if (err != OSAL_ErrorNone) {
        return err;
    }
    queue->capacity = capacity;
    queue->count = 0;
    // calloc leaves the item null, which is what marks the cell as free.
    auto* first = static_cast<OsalQueueCell*>(std::calloc(1, sizeof(OsalQueueCell)));
    if (first == nullptr) {
        queue->head = queue->tail = nullptr;
        return OSAL_ErrorInsufficientResources;
    }
    queue->head = queue->tail = first;
    OsalQueueCell* last = first;
    for (int i = 1; i < cellCount(capacity); ++i) {
        auto* cell = static_cast<OsalQueueCell*>(std::calloc(1, sizeof(OsalQueueCell)));
        if (cell == nullptr) {
            // The chain is not yet closed into a ring, so this walk ends at null. The mutex stays
            // allocated, and OSAL_QueueTerminate still releases it.
            last->next = nullptr;
            for (OsalQueueCell* c = first; c != nullptr;) {
                OsalQueueCell* next = c->next;
                std::free(c);
                c = next;
            }
            queue->head = queue->tail = nullptr;
            return OSAL_ErrorInsufficientResources;
        }
        last->next = cell;
        last = cell;
    }
    last->next = first;
    return OSAL_ErrorNone;
}

OSAL_ERRORTYPE OSAL_QueueTerminate(OsalQueue* queue)
{
    if (queue == nullptr) {
        return OSAL_ErrorBadParameter;
    }
    OsalQueueCell* cell = queue->head;
    // A ring has no null end, so the walk counts cells instead; capacity must not change after
    // creation or the count would be wrong. No lock is taken, so both sides must have stopped
    // using the queue.
    for (int i = 0; cell != nullptr && i < cellCount(queue->capacity); ++i) {
        OsalQueueCell* next = cell->next;
        std::free(cell);
        cell = next;
    }
    queue->head = queue->tail = nullptr;
    queue->count = 0;
    const OSAL_ERRORTYPE err = OSAL_MutexTerminate(queue->mutex);
    queue->mutex = nullptr;
    return err;
}

int OSAL_Queue(OsalQueue* queue, void* item)
{
    // The ring is read only under the mutex: the other side moves it.
    if (queue == nullptr || queue->mutex == nullptr) {
        return -1;
    }
    OSAL_MutexLock(queue->mutex);
    // An occupied tail cell means the ring is full. With capacity 5 the fifth item in a row finds
    // the tail back at the first cell and is refused, although count is only 4. On -1 the caller
    // still owns the item.
    if (queue->tail != nullptr && queue->tail->item == nullptr && queue->count < queue->capacity) {
        queue->tail->item = item;
        queue->tail = queue->tail->next;
        ++queue->count;
        OSAL_MutexUnlock(queue->mutex);
        return 0;
    }
    OSAL_MutexUnlock(queue->mutex);
    return -1;
}

void* OSAL_Dequeue(OsalQueue* queue)
{
    if (queue == nullptr || queue->mutex == nullptr) {
        return nullptr;
    }
    OSAL_MutexLock(queue->mutex);
    void* item = nullptr;
    // An empty queue returns null at once; nothing here waits for an item.
    if (queue->head != nullptr && queue->head->item != nullptr && queue->count > 0) {
        item = queue->head->item;
        // Clearing the cell is what lets the producer use it again.
        queue->head->item = nullptr;
        --queue->count;
        queue->head = queue->head->next;
    }
    OSAL_MutexUnlock(queue->mutex);
    return item;
}

int OSAL_GetElemNum(OsalQueue* queue)
{
    if (queue == nullptr) {
        return -1;
    }
    OSAL_MutexLock(queue->mutex);
    // Only a snapshot: the other side may change the count as soon as the mutex is released.
    const int n = queue->count;
    OSAL_MutexUnlock(queue->mutex);
    return n;
}

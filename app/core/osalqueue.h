#pragma once
// A bounded first-in first-out ring of borrowed pointers under one mutex,
// with OpenMAX IL error codes. Encoded frames cross from CameraThread to
// VideoThread through it.

#include <cstdint>

using OSAL_ERRORTYPE = uint32_t;
constexpr OSAL_ERRORTYPE OSAL_ErrorNone = 0;
constexpr OSAL_ERRORTYPE OSAL_ErrorInsufficientResources = 0x80001000u;
constexpr OSAL_ERRORTYPE OSAL_ErrorUndefined = 0x80001001u;
constexpr OSAL_ERRORTYPE OSAL_ErrorBadParameter = 0x80001005u;

using OSAL_MutexHandle = void*;

struct OsalQueueCell {
    void* item;
    OsalQueueCell* next;
};

struct OsalQueue {
    OsalQueueCell* head;
    OsalQueueCell* tail;
    int count;
    OSAL_MutexHandle mutex;
    int capacity;
};

// One element of the encoded-frame queue: owns its copy of the bytes.
struct EncodedFrame {
    int32_t keyFrame;
    int32_t size;
    unsigned char* data;
};

OSAL_ERRORTYPE OSAL_MutexCreate(OSAL_MutexHandle* mutex);
OSAL_ERRORTYPE OSAL_MutexTerminate(OSAL_MutexHandle mutex);
OSAL_ERRORTYPE OSAL_MutexLock(OSAL_MutexHandle mutex);
OSAL_ERRORTYPE OSAL_MutexUnlock(OSAL_MutexHandle mutex);

OSAL_ERRORTYPE OSAL_QueueCreate(OsalQueue* queue, int capacity);
OSAL_ERRORTYPE OSAL_QueueTerminate(OsalQueue* queue);
int OSAL_Queue(OsalQueue* queue, void* item);
void* OSAL_Dequeue(OsalQueue* queue);
int OSAL_GetElemNum(OsalQueue* queue);

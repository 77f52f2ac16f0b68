// Preloaded into every process of a thread-sanitized test run
// (cmake/SanitizerOptions.cmake.in); built without the sanitizer, so it
// brings no runtime into programs that have none, and in such programs it
// passes every call on unchanged. It mends three things the sanitizer cannot
// see right in Debian's Qt, which is not built with it.
//
// 1. QProcess starts a program with clone(CLONE_VM | CLONE_VFORK): until its
// exec the child runs in the parent's memory while the parent waits. The
// sanitizer intercepts clone and does its fork bookkeeping around it: its
// state is prepared for a fork before the clone, set up as a child's in the
// child and restored in the parent after it. With shared memory the child's
// part is done to the parent's state, so the parent's part runs a second time
// on state it no longer expects. The thread that started the program is then
// misjudged for the rest of the run: after a start while it was the only
// thread, its mutexes order nothing (memory it writes under a mutex is
// reported against a reader under the same mutex); after a start beside other
// threads, its own reads and writes are no longer recorded, so its real races
// go unreported; and the sanitizer's own registry lock has been seen unlocked
// where it checks that it is held. A child that shares no memory has none of
// this, and QProcess works the same with it (it reports a failed exec through
// a pipe, not through shared memory). So such a clone becomes a fork, which
// is also what the sanitizer does with vfork itself.
//
// 2. Qt's thread pools (those Qt Gui starts as windows are shown and
// painted, and the host lookups') run only Qt's own code: this program gives
// them no task. Their threads take each task, and the pool's queue, through
// Qt's own mutex, which the sanitizer cannot see, so the few accesses it does
// see there (allocations, copies and frees by Qt's code) come out as races
// between the pool's threads and with the thread that queued the task. Such a
// thread names itself "Thread (pooled)" as it starts; from then on, until it
// ends, the sanitizer ignores its reads and writes. Its locks, waits and
// wake-ups stay recorded, and every other thread, the program's own among
// them, stays checked as before.
//
// 3. Qt Core's own reads and writes are unseen, and so is its own locking
// (QMutex is a futex in its code), but the copies it makes through memcpy and
// memmove are seen, and reported where only that locking orders them. Seen:
// each thread's posted-event list, a QList that Qt Core keeps in priority
// order under that list's own mutex. An event posted before others of lower
// priority is inserted before them, and the insertion moves them along the
// list's block with memmove: the camera thread did so as it emitted its
// signal and the main thread as it re-styled the camera page (Qt Gui posts a
// widget's updates at low priority), and the two moves of one 16 KB list
// were reported against each other. Only such a move is hidden: a copy made
// by libQt6Core's code whose source and destination lie in one heap block,
// which is one of Qt's arrays rearranging itself. Every other copy that Qt
// Core makes stays checked, and so the program's own memory that Qt copies:
// a QByteArray made from, or detached from, a buffer of the program's reads
// that buffer from another block (or from memory not on the heap). So do the
// same calls made by the program's code, and every lock, wait and thread
// start.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sched.h>
#include <stdarg.h>
#include <stdint.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/types.h>

typedef int (*CloneFunction)(int (*)(void*), void*, int, void*, ...);
typedef int (*PrctlFunction)(int, ...);
typedef void (*IgnoreFunction)(void);
typedef void* (*CopyFunction)(void*, const void*, size_t);
typedef int (*OwnershipFunction)(const void*);
typedef const char* (*LocateFunction)(uintptr_t, char*, uintptr_t, uintptr_t*, uintptr_t*);

// The next clone and prctl are the sanitizer's where it is loaded, else the
// C library's.
static CloneFunction nextClone;
static PrctlFunction nextPrctl;
static int sanitized;
static IgnoreFunction ignoreThread; // null when threads are not to be ignored
static IgnoreFunction heedThread;
// Set in an ignored thread: its destructor ends the ignoring as the thread
// ends, which the sanitizer requires of every thread.
static pthread_key_t ignoredThread;
static pthread_once_t looked = PTHREAD_ONCE_INIT;

// memcpy and memmove are looked up apart: the look-up itself copies.
static CopyFunction nextMemcpy;
static CopyFunction nextMemmove;
static uintptr_t coreCodeBegin; // libQt6Core's code; empty when not loaded or
static uintptr_t coreCodeEnd;   // when the process has no sanitizer
static IgnoreFunction ignoreCopy;
static IgnoreFunction heedCopy;
static OwnershipFunction onHeap; // the sanitizer's allocator holds the address
static LocateFunction locate;    // and the block that holds it
static int copiesLooked;         // 0 not yet, 1 under way, 2 done

static int findCore(struct dl_phdr_info* info, size_t size, void* unused)
{
    (void)size;
    (void)unused;
    if (strstr(info->dlpi_name, "/libQt6Core.so") == NULL) {
        return 0;
    }
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)* segment = &info->dlpi_phdr[i];
        if (segment->p_type == PT_LOAD && (segment->p_flags & PF_X) != 0) {
            coreCodeBegin = info->dlpi_addr + segment->p_vaddr;
            coreCodeEnd = coreCodeBegin + segment->p_memsz;
        }
    }
    return 1;
}

// Byte by byte, for the copies made while the look-up runs.
static void* copyBytes(void* to, const void* from, size_t count)
{
    volatile unsigned char* out = to;
    const volatile unsigned char* in = from;
    if (out < in) {
        for (size_t i = 0; i < count; ++i) {
            out[i] = in[i];
        }
    } else {
        for (size_t i = count; i > 0; --i) {
            out[i - 1] = in[i - 1];
        }
    }
    return to;
}

static int lookUpCopies(void)
{
    int state = __atomic_load_n(&copiesLooked, __ATOMIC_ACQUIRE);
    if (state == 2) {
        return 1;
    }
    int expected = 0;
    if (state == 1 || !__atomic_compare_exchange_n(&copiesLooked, &expected, 1, 0, __ATOMIC_ACQ_REL,
                                                   __ATOMIC_ACQUIRE)) {
        return __atomic_load_n(&copiesLooked, __ATOMIC_ACQUIRE) == 2;
    }
    nextMemcpy = (CopyFunction)dlsym(RTLD_NEXT, "memcpy");
    nextMemmove = (CopyFunction)dlsym(RTLD_NEXT, "memmove");
    ignoreCopy = (IgnoreFunction)dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_begin");
    heedCopy = (IgnoreFunction)dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_end");
    onHeap = (OwnershipFunction)dlsym(RTLD_DEFAULT, "__sanitizer_get_ownership");
    locate = (LocateFunction)dlsym(RTLD_DEFAULT, "__tsan_locate_address");
    if (ignoreCopy != NULL && heedCopy != NULL && onHeap != NULL && locate != NULL) {
        dl_iterate_phdr(findCore, NULL);
    }
    __atomic_store_n(&copiesLooked, 2, __ATOMIC_RELEASE);
    return 1;
}

// The heap block that holds address, when the sanitizer's allocator made it.
static int heapBlock(const void* address, uintptr_t* begin, uintptr_t* size)
{
    if (!onHeap(address)) {
        return 0;
    }
    const char* kind = locate((uintptr_t)address, NULL, 0, begin, size);
    return kind != NULL && strcmp(kind, "heap") == 0;
}

static int withinOneBlock(const void* to, const void* from, size_t count)
{
    uintptr_t fromBegin = 0;
    uintptr_t fromSize = 0;
    uintptr_t toBegin = 0;
    uintptr_t toSize = 0;
    if (count == 0 || !heapBlock(from, &fromBegin, &fromSize) ||
        !heapBlock(to, &toBegin, &toSize) || toBegin != fromBegin || count > fromSize) {
        return 0;
    }
    const uintptr_t end = fromBegin + fromSize;
    return (uintptr_t)from <= end - count && (uintptr_t)to <= end - count;
}

static void* copy(CopyFunction* next, void* to, const void* from, size_t count, uintptr_t caller)
{
    if (!lookUpCopies()) {
        return copyBytes(to, from, count);
    }
    if (caller < coreCodeBegin || caller >= coreCodeEnd || !withinOneBlock(to, from, count)) {
        return (*next)(to, from, count);
    }
    // The sanitizer's copy honours its thread's ignore, here for one call.
    ignoreCopy();
    void* result = (*next)(to, from, count);
    heedCopy();
    return result;
}

void* memcpy(void* to, const void* from, size_t count)
{
    return copy(&nextMemcpy, to, from, count, (uintptr_t)__builtin_return_address(0));
}

void* memmove(void* to, const void* from, size_t count)
{
    return copy(&nextMemmove, to, from, count, (uintptr_t)__builtin_return_address(0));
}

static void endIgnoring(void* unused)
{
    (void)unused;
    heedThread();
}

static void lookUp(void)
{
    nextClone = (CloneFunction)dlsym(RTLD_NEXT, "clone");
    nextPrctl = (PrctlFunction)dlsym(RTLD_NEXT, "prctl");
    sanitized = dlsym(RTLD_DEFAULT, "__tsan_init") != NULL;
    ignoreThread = (IgnoreFunction)dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_begin");
    heedThread = (IgnoreFunction)dlsym(RTLD_DEFAULT, "__tsan_ignore_thread_end");
    if (!sanitized || ignoreThread == NULL ||
        (heedThread == NULL || pthread_key_create(&ignoredThread, endIgnoring) != 0)) {
        ignoreThread = NULL;
    }
}

int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    // The optional arguments are taken whether the caller gave them or not,
    // as the sanitizer's and the C library's own clone do; each is read by
    // the kernel only when a flag names it.
    va_list optional;
    va_start(optional, arg);
    pid_t* parentTid = va_arg(optional, pid_t*);
    void* tls = va_arg(optional, void*);
    pid_t* childTid = va_arg(optional, pid_t*);
    va_end(optional);

    pthread_once(&looked, lookUp);
    const int sharedChild = CLONE_VM | CLONE_VFORK;
    if (sanitized && (flags & sharedChild) == sharedChild && (flags & CLONE_THREAD) == 0) {
        flags &= ~sharedChild;
    }
    return nextClone(fn, stack, flags, arg, parentTid, tls, childTid);
}

int prctl(int option, ...)
{
    va_list rest;
    va_start(rest, option);
    const unsigned long arg2 = va_arg(rest, unsigned long);
    const unsigned long arg3 = va_arg(rest, unsigned long);
    const unsigned long arg4 = va_arg(rest, unsigned long);
    const unsigned long arg5 = va_arg(rest, unsigned long);
    va_end(rest);

    pthread_once(&looked, lookUp);
    const int rc = nextPrctl(option, arg2, arg3, arg4, arg5);
    // The name Qt gives a pool's thread (QThreadPool), set by that thread.
    if (ignoreThread != NULL && option == PR_SET_NAME && arg2 != 0 &&
        strcmp((const char*)arg2, "Thread (pooled)") == 0 &&
        pthread_getspecific(ignoredThread) == NULL) {
        ignoreThread();
        pthread_setspecific(ignoredThread, &ignoredThread);
    }
    return rc;
}

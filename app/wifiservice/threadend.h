#pragma once
// The very end of a QThread, made visible to the thread sanitizer.
//
// QThread::wait() returns at once for a thread that has already finished.
// The only ordering between that thread's last steps, which Qt takes in its
// own library after run() returns (it wakes the QThread's waiters on a
// condition variable the QThread owns), and the owner deleting the QThread is
// then Qt's internal mutex, and the sanitizer cannot see that mutex in a Qt
// built without it. It reports the delete, and anything run() wrote that the
// owner reads after wait(), as a race.
//
// A ThreadEnd member closes that gap with a standard mutex the sanitizer
// does see: run() calls arm() first, the thread signals from a thread-local
// destructor as it exits (after Qt's last step), and the owner calls join()
// after wait(). join() waits at most for the thread's exit, which is under way
// once wait() has returned; it returns at once for a thread that never ran.

#include <condition_variable>
#include <mutex>

class ThreadEnd {
public:
    ThreadEnd() = default;
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;

    // First thing in run(): the calling thread signals this end as it exits.
    void arm();
    // After QThread::wait() has returned: returns once the thread that armed
    // this end has exited.
    void join();

private:
    friend struct ThreadEndSignal;
    void signal();

    std::mutex m_lock;
    std::condition_variable m_exited;
    bool m_armed = false;
    bool m_signalled = false;
};

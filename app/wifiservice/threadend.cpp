#include "wifiservice/threadend.h"

// Destroyed as its thread exits, after the start function (and so Qt's
// finishing steps) has returned.
struct ThreadEndSignal {
    ThreadEnd* end = nullptr;
    ~ThreadEndSignal()
    {
        if (end != nullptr) {
            end->signal();
        }
    }
};

void ThreadEnd::arm()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_armed = true;
        m_signalled = false;
    }
    static thread_local ThreadEndSignal atExit;
    atExit.end = this;
}

void ThreadEnd::signal()
{
    // Notified under the lock: the owner may destroy this object as soon as
    // it has the lock again, and nothing here touches it after the unlock.
    const std::lock_guard<std::mutex> guard(m_lock);
    m_signalled = true;
    m_exited.notify_all();
}

void ThreadEnd::join()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_exited.wait(lock, [this] { return !m_armed || m_signalled; });
}

#include "wifiservice/listenthread.h"

listenthread::listenthread(baseobject* owner) : QThread(nullptr), m_pOwner(owner) {}

void listenthread::stop()
{
    m_bRunning = false;
}

void listenthread::run()
{
    constexpr unsigned long kIdleSeconds = 1;
    while (m_bRunning) {
        QThread::sleep(kIdleSeconds);
    }
    m_bRunning = true;
}

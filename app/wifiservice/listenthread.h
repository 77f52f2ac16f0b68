#pragma once
// A thread of the control service that only idles; the service never
// creates it.

#include <QThread>

#include <atomic>

class baseobject;

class listenthread : public QThread {
    Q_OBJECT

public:
    explicit listenthread(baseobject* owner);

    void stop();

protected:
    void run() override;

private:
    std::atomic<bool> m_bRunning{true};
    baseobject* m_pOwner;
};

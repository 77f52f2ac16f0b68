#pragma once
// The status poller of the Wi-Fi control service: starts a scan, lets it
// settle for ten seconds, reads scan results, association status and saved
// networks, runs the DHCP client once per new association and hands the three
// answers to the service as "CURRENT|scan,status,list".

#include "wifiservice/threadend.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class baseobject;

// Lets the poller scan; nothing in the system clears it.
extern std::atomic<bool> enable_scan_wifi;
// Held by the poller around its scan command.
extern std::mutex wifi_scan_mutex;

class currentthread : public QThread {
    Q_OBJECT

public:
    explicit currentthread(baseobject* owner);

    // Ends the poll loop at the start of its next pass; a pause in progress is
    // cut short so that the loop gets there at once.
    void stop();
    // Instead of wait() before a delete: returns once the thread has exited.
    void waitForExit();

signals:
    void sendcurrentstatus(const QString& text);

protected:
    void run() override;

private:
    // Sleeps, or returns false at once when a stop is asked for.
    bool pause(std::chrono::milliseconds length);
    void pollOnce();

    std::atomic<bool> m_bRunning{true};
    baseobject* m_pOwner;
    std::mutex m_pauseLock;
    std::condition_variable m_pauseWake;
    ThreadEnd m_end;
};

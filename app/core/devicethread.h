#pragma once
// DeviceThread: the periodic network work, only while no capture is under
// way. In passes about a second apart: the Wi-Fi lists when a refresh was
// requested (announced to the GUI when not empty), the signal strength,
// SNTP time until the first success, and the firmware version check. A pass
// that has begun is completed.

#include <QThread>

#include <memory>

class DeviceSteps;

class DeviceThread : public QThread {
    Q_OBJECT

public:
    // The product's thread: GData's own network operations.
    explicit DeviceThread(QObject* parent = nullptr);
    // With other steps (a test's).
    explicit DeviceThread(std::unique_ptr<DeviceSteps> steps, QObject* parent = nullptr);
    ~DeviceThread() override;

signals:
    // The Wi-Fi command outputs; the receiver reads the lists from GData.
    void device_thread_signal(QString event);

protected:
    void run() override;

private:
    std::unique_ptr<DeviceSteps> m_steps;
};

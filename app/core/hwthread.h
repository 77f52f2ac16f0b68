#pragma once
// HWThread: while the operator aims, one reading every 50 ms: the distance
// on every fourth pass, the tilt on the others. The pass counter lives as
// long as the thread, so a new aiming period may begin with a tilt reading.

#include <QThread>

class HWThread : public QThread {
    Q_OBJECT

public:
    explicit HWThread(QObject* parent = nullptr) : QThread(parent) {}

protected:
    void run() override;

private:
    int m_nPass = 0;
};

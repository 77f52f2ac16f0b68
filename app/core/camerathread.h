#pragma once
// CameraThread: while aiming or recording, pulls every camera frame; while
// recording it encodes the frames the driver marks odd and queues them for
// the video thread; on every third frame it either announces the preview it
// rendered last or, once the main window has released the preview, renders
// a new one.

#include <QThread>

class QElapsedTimer;

class CameraThread : public QThread {
    Q_OBJECT

public:
    explicit CameraThread(QObject* parent = nullptr) : QThread(parent) {}

signals:
    // CameraThreadEvent::PreviewReady: a new preview is in the display buffer.
    void camera_thread_signal(int event);

protected:
    void run() override;

private:
    // Sleeps out what is left of a pull's wait after a failed pull begun
    // when pulling started.
    void waitOutPull(const QElapsedTimer& pulling);

    int m_nFrame = 0;
    int bFinishFlag = 0; // rendered and not yet announced
};

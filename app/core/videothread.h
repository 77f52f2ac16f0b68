#pragma once
// VideoThread: opens the camera and the recording file at its start and runs
// one unreported start-up pass; afterwards every time the capture state
// becomes Recording (the main window has opened the file) it runs one
// recording pass: starts the encoder, sets the LED parameters of the camera
// driver, writes queued frames into the file until 18 x ledLoop frames are
// written or more than 5 seconds of the monotonic clock have passed since the start, then
// closes file and encoder, switches the LED off, sets Finished and signals.

#include <QThread>

class cedarxutil;

class VideoThread : public QThread {
    Q_OBJECT

public:
    explicit VideoThread(QObject* parent = nullptr) : QThread(parent) {}

signals:
    // VideoThreadEvent::RecordingDone: a pass has ended, the file is closed.
    void video_thread_signal(int event);

protected:
    void run() override;

private:
    void recordingPass(bool startupPass);
    void handOver(cedarxutil* encoder);
    // Empties the queue once no encoded frame is on its way into it.
    void dropEncodedFrames();
    // Sleeps ms; false when the thread was asked to stop meanwhile.
    bool sleepMs(int ms);
};

#pragma once
// The worker threads of a screening driven as the main window drives them:
// a GData set up as at start-up, the camera and video threads started in
// order, and their signals counted in this (the GUI) thread.

#include "core/camerathread.h"
#include "core/gdata.h"
#include "core/videothread.h"

#include <QObject>

#include <functional>
#include <memory>

class SignalCounter : public QObject {
    Q_OBJECT

public:
    int camera = 0;
    int video = 0;

public slots:
    void camera_thread_slot(int event)
    {
        if (event == static_cast<int>(CameraThreadEvent::PreviewReady)) {
            ++camera;
        }
    }
    void video_thread_slot(int event)
    {
        if (event == static_cast<int>(VideoThreadEvent::RecordingDone)) {
            ++video;
        }
    }
};

class ThreadRig {
public:
    // GData's start-up (buffers, settings) with the given LED loop count.
    explicit ThreadRig(int ledLoop);
    ~ThreadRig();

    void startThreads();
    // What the main window does to start a recording; false when the file
    // did not open.
    bool startRecording();
    // The recording file, as a host path.
    static QString aviPath();
    // Longer than any recording pass takes (5 to 7 s).
    static constexpr int kPassMs = 15000;

    // Processes GUI events until cond holds or ms pass.
    static bool waitFor(const std::function<bool()>& cond, int ms);
    CaptureState state() const;

    GData* data = nullptr;
    SignalCounter counter;
    std::unique_ptr<CameraThread> camera;
    std::unique_ptr<VideoThread> video;
};

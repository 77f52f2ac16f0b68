#include "threadrig.h"

#include "testroot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <vector>

ThreadRig::ThreadRig(int ledLoop)
{
    data = new GData;
    g_pData = data;
    data->InitData();
    data->InitCommonAndConfig();
    data->m_nLedLoop = ledLoop;
}

ThreadRig::~ThreadRig()
{
    for (QThread* t : {static_cast<QThread*>(camera.get()), static_cast<QThread*>(video.get())}) {
        if (t != nullptr) {
            t->requestInterruption();
        }
    }
    for (QThread* t : {static_cast<QThread*>(camera.get()), static_cast<QThread*>(video.get())}) {
        if (t != nullptr) {
            t->wait();
        }
    }
    // GData and the thread objects live on, as in the program. A QThread's
    // last step, waking its waiters, runs after run() under Qt's own mutex,
    // which the thread sanitizer cannot see (Qt Core is not instrumented):
    // deleting the object at once is sound, but the sanitizer would report
    // it as racing that wake-up whenever wait() found the thread done.
    // Never destroyed, not even at exit; a failed allocation ends the run.
    static auto* const retired =
        new std::vector<std::unique_ptr<QThread>>; // NOLINT(bugprone-unhandled-exception-at-new)
    retired->push_back(std::move(camera));
    retired->push_back(std::move(video));
}

void ThreadRig::startThreads()
{
    camera = std::make_unique<CameraThread>();
    video = std::make_unique<VideoThread>();
    QObject::connect(camera.get(), &CameraThread::camera_thread_signal, &counter,
                     &SignalCounter::camera_thread_slot);
    QObject::connect(video.get(), &VideoThread::video_thread_signal, &counter,
                     &SignalCounter::video_thread_slot);
    camera->start(QThread::InheritPriority);
    video->start(QThread::InheritPriority);
}

QString ThreadRig::aviPath()
{
    return QString::fromStdString(testroot::host("/tmp/pupil_video.avi"));
}

bool ThreadRig::startRecording()
{
    if (data->AVIFileOpen() == 0) {
        return false;
    }
    data->H264Emptyqueue();
    data->m_nAutoStartCount = 0;
    data->m_nCaptureState = static_cast<int>(CaptureState::Recording);
    return true;
}

bool ThreadRig::waitFor(const std::function<bool()>& cond, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!cond()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

CaptureState ThreadRig::state() const
{
    return static_cast<CaptureState>(data->m_nCaptureState.load());
}

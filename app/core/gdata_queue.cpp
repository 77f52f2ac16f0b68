// The encoded-frame queue between CameraThread and VideoThread.
#include "core/gdata.h"

#include <QDebug>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace {

void freeFrame(EncodedFrame* frame)
{
    if (frame != nullptr) {
        std::free(frame->data);
        delete frame;
    }
}

} // namespace

int GData::H264Enqueue()
{
    auto* frame = new (std::nothrow) EncodedFrame{};
    if (frame == nullptr) {
        return 0;
    }
    frame->keyFrame = m_bH264KeyFrame ? 1 : 0;
    frame->size = m_nH264Size;
    frame->data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(frame->size)));
    if (frame->data == nullptr && frame->size > 0) {
        qDebug("H264Enqueue malloc %d Failed!", frame->size);
        delete frame;
        return 0;
    }
    if (frame->size > 0) {
        std::memcpy(frame->data, m_pH264Buffer, static_cast<size_t>(frame->size));
    }
    // A full queue never drops a frame: wait for the video thread to take one.
    while (OSAL_Queue(&m_queueH264, frame) != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 1;
}

int GData::H264Dequeue()
{
    m_pEncodedFrame = static_cast<EncodedFrame*>(OSAL_Dequeue(&m_queueH264));
    return m_pEncodedFrame != nullptr ? 1 : 0;
}

// Frees what it takes and leaves m_pEncodedFrame alone: that pointer belongs
// to the video thread between H264Dequeue and AVIFileWrite, which clears it.
void GData::H264Emptyqueue()
{
    while (auto* frame = static_cast<EncodedFrame*>(OSAL_Dequeue(&m_queueH264))) {
        qDebug("H264Dequeue ok!");
        freeFrame(frame);
    }
    qDebug("H264Emptyqueue ok!");
}

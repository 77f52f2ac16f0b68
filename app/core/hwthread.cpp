/*
 * Polls the sensors through g_pData until interruption is requested, leaving the readings in its
 * fields.
 */
#include "core/hwthread.h"

#include "core/gdata.h"

namespace {
constexpr int kReadingMs = 50;
constexpr int kIdlePollMs = 100;
constexpr int kDistanceEvery = 4;
} // namespace

void HWThread::run()
{
    // Interruption is noticed only between passes, so a stop can wait for one reading and one
    // sleep.
    while (!isInterruptionRequested()) {
        if (g_pData->m_nCaptureState != static_cast<int>(CaptureState::Aiming)) {
            msleep(kIdlePollMs);
            continue;
        }
        if (m_nPass % kDistanceEvery == 0) {
            g_pData->m_nDistance = g_pData->getDistance();
        } else {
            g_pData->m_nPitch = g_pData->getDOF();
        }
        msleep(kReadingMs);
        ++m_nPass;
    }
}

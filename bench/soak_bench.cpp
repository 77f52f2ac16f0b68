// Fifty screenings through the real camera and video threads on the
// simulated board, each recorded, checked (every marked frame in the file)
// and saved to the history: the process's memory, descriptors and threads
// after them against before them (after a short warm-up).
#include "core/gdata.h"
#include "core/resultrecord.h"

#include "mediaprobe.h"
#include "processusage.h"
#include "testroot.h"
#include "threadrig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

constexpr int kWarmUp = 3;
constexpr int kScreenings = 50;
constexpr int kPassMs = 15000;
constexpr int kFramesPerPass = 18; // one LED loop
constexpr long kRssAllowanceKiB = 2048;

using Usage = ProcessUsage;

Usage usage()
{
    return processUsage();
}

// One screening as the main window runs it: a recording, its verdict
// saved to the history and the history read back. The frames in the file,
// -1 when the pass did not end.
int screening(ThreadRig& rig, int n)
{
    GData* d = rig.data;
    if (!ThreadRig::waitFor([&] { return rig.state() == CaptureState::Idle; }, kPassMs)) {
        return -1;
    }
    const int before = rig.counter.video;
    if (!rig.startRecording()) {
        return -1;
    }
    if (!ThreadRig::waitFor([&] { return rig.counter.video > before; }, kPassMs)) {
        return -1;
    }
    const int frames =
        mediaprobe::countedPackets(QString::fromStdString(testroot::host("/tmp/pupil_video.avi")));
    d->m_strUserName = QStringLiteral("Child %1").arg(n);
    d->m_dateBirthday = QDate(2019, 5, 1);
    d->m_strOdSph = QStringLiteral("+0.50");
    d->m_strOsSph = QStringLiteral("+0.25");
    d->m_strScreeningResult = QStringLiteral("Pass");
    d->saveTestResult();
    parseResultHistory(d->readTestResult());
    d->m_nCaptureState = static_cast<int>(CaptureState::Idle);
    return frames;
}

void line(const char* name, long before, long after, long allowed, const char* unit)
{
    std::printf("  %-12s before %7ld %-4s after %7ld %-4s growth %+6ld (at most %ld)\n", name,
                before, unit, after, unit, after - before, allowed);
}

} // namespace

int main(int argc, char** argv)
{
    keepAllocatorThresholds();
    QCoreApplication app(argc, argv);
    ThreadRig rig(1);
    rig.startThreads();
    ThreadRig::waitFor([&] { return rig.data->m_nRecordStartTime != 0; }, kPassMs);

    int lost = 0;
    int failed = 0;
    for (int i = 0; i < kWarmUp; ++i) {
        screening(rig, i);
    }
    const Usage before = usage();
    for (int i = 0; i < kScreenings; ++i) {
        const int frames = screening(rig, kWarmUp + i);
        if (frames < 0) {
            ++failed;
        } else if (frames != kFramesPerPass) {
            lost += kFramesPerPass - frames;
        }
    }
    const Usage after = usage();
    const int saved = static_cast<int>(parseResultHistory(rig.data->readTestResult()).size());

    std::printf("\nGOAL no growth in memory, descriptors or threads over %d screenings\n",
                kScreenings);
    line("memory (RSS)", before.rssKiB, after.rssKiB, kRssAllowanceKiB, "KiB");
    line("heap in use", before.heapInUseKiB, after.heapInUseKiB, kRssAllowanceKiB, "KiB");
    line("descriptors", before.descriptors, after.descriptors, 0, "");
    line("threads", before.threads, after.threads, 0, "");
    std::printf("  %-12s %d passes did not end, %d marked frames missing from the files\n",
                "recordings", failed, lost);
    std::printf("  %-12s %d records in the history (%d expected)\n", "history", saved,
                kWarmUp + kScreenings);
    const bool met = after.rssKiB - before.rssKiB <= kRssAllowanceKiB &&
                     after.heapInUseKiB - before.heapInUseKiB <= kRssAllowanceKiB &&
                     after.descriptors <= before.descriptors && after.threads <= before.threads &&
                     failed == 0 && lost == 0 && saved == kWarmUp + kScreenings;
    std::printf("  RESULT %s\n", met ? "MET" : "MISSED");
    std::fflush(stdout);
    return 0;
}

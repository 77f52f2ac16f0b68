// The two network jobs that move the most bytes, on the simulated board
// against its stand-in servers on loopback:
// - a firmware image of 32 MiB is downloaded and proved: the process's peak
//   resident memory may grow by at most the image's size plus 2 MiB;
// - a video of 30 MiB is uploaded from the GUI thread while a 200 ms timer
//   stands for the main window's tick, and the server answers 3 s after the
//   request: no gap between two ticks may exceed 250 ms.
// The first request loads the HTTP module and libcurl; a small request
// before each figure keeps that one-time load out of it.
#include "standin.h"

#include "services/analysisupload.h"
#include "services/common.h"
#include "services/deploysettings.h"
#include "services/firmwareupdate.h"

#include "platform/sys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace testing_support;

namespace {

constexpr qint64 kImageBytes = 32 << 20;
constexpr long kImageAllowanceKiB = (kImageBytes >> 10) + 2048;
constexpr qint64 kVideoBytes = 30 << 20;
constexpr int kTickMs = 200;
constexpr qint64 kMaxTickGapMs = 250;

long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<qsizetype>(qstrlen(field)))
                .trimmed()
                .split(' ')[0]
                .toLong();
        }
    }
    return -1;
}

// Sets the peak resident size back to the present one.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

QByteArray pattern(qint64 size)
{
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 7919) >> 5);
    }
    return bytes;
}

bool firmware()
{
    QTemporaryDir served;
    QTemporaryDir app;
    const QString folder = served.filePath(QStringLiteral("v2_k52/us"));
    QDir().mkpath(folder);
    QString md5;
    {
        const QByteArray image = pattern(kImageBytes);
        md5 = QString::fromLatin1(
            QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex().toUpper());
        QFile f(folder + QStringLiteral("/big.img"));
        f.open(QIODevice::WriteOnly);
        f.write(image);
        QFile d(folder + QStringLiteral("/version.txt"));
        d.open(QIODevice::WriteOnly);
        d.write(QStringLiteral("v9;big.img;%1;%2").arg(kImageBytes).arg(md5).toUtf8());
    }
    const StandIn server(QStringLiteral("update_server.py"), {"--dir", served.path()});
    const FirmwareUpdate update(QStringLiteral("127.0.0.1:%1").arg(server.port()), Region::US,
                                app.path());
    VersionDescriptor d;
    const bool checked = update.fetchDescriptor(QStringLiteral("version.txt"), nullptr, d) ==
                         VersionCheckResult::NewVersion;
    const long before = statusKiB("VmRSS:");
    const bool peakReset = resetPeak();
    QElapsedTimer took;
    took.start();
    const bool downloaded = checked && update.download(d);
    const qint64 ms = took.elapsed();
    const long peak = statusKiB("VmHWM:");
    const long growth = peak - before;
    std::printf("\nGOAL a firmware image of 32 MiB: peak memory grows by at most its size plus "
                "2 MiB\n");
    std::printf("  %-12s %s in %lld ms, vornak.new %s\n", "download",
                downloaded ? "proved" : "FAILED", static_cast<long long>(ms),
                QFile(update.newPath()).size() == kImageBytes ? "whole" : "NOT WHOLE");
    std::printf("  %-12s before %7ld KiB peak %7ld KiB growth %+7ld KiB (at most %ld)%s\n",
                "memory (RSS)", before, peak, growth, kImageAllowanceKiB,
                peakReset ? "" : " [peak not reset]");
    const bool met = downloaded && peakReset && growth <= kImageAllowanceKiB;
    std::printf("  RESULT %s\n", met ? "MET" : "MISSED");
    return met;
}

bool upload()
{
    StandIn server(QStringLiteral("analysis_server.py"), {"--board", boardRoot()});
    const DeploySettings settings = DeploySettings::fromText(
        QStringLiteral("[analysis]\nus=127.0.0.1\nport=%1\n").arg(server.port()).toUtf8());
    const QString video = QString::fromStdString(plat::hostPath(kPupilVideoPath));
    QDir().mkpath(QFileInfo(video).path());
    common http;
    {
        QFile f(video);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QByteArray(4096, 'v'));
    }
    uploadPupilVideo(http, settings, Region::US); // loads the module
    {
        QFile f(video);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(pattern(kVideoBytes));
    }
    // The server takes its time over the answer, as a real one does while it
    // measures, so that the ticks span the whole wait and not only the
    // transfer, which loopback makes quick.
    {
        QFile delay(QString::fromStdString(plat::hostPath("/sim/analysis_delay_s")));
        QDir().mkpath(QFileInfo(delay).path());
        delay.open(QIODevice::WriteOnly | QIODevice::Truncate);
        delay.write("3");
    }
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer tick;
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        ++ticks;
    });
    QElapsedTimer took;
    took.start();
    sinceTick.start();
    tick.start();
    const AnalysisUploadOutcome out = uploadPupilVideo(http, settings, Region::US);
    longestGap = std::max(longestGap, sinceTick.elapsed());
    tick.stop();
    const qint64 ms = took.elapsed();
    std::printf("\nGOAL an upload of a 30 MiB video: the GUI tick runs on, no gap over 250 ms\n");
    std::printf("  %-12s %s in %lld ms\n", "upload", out.measured ? "answered" : "FAILED",
                static_cast<long long>(ms));
    std::printf("  %-12s %d ticks of %d ms, longest gap %lld ms (at most %lld)\n", "tick", ticks,
                kTickMs, static_cast<long long>(longestGap), static_cast<long long>(kMaxTickGapMs));
    QFile::remove(QString::fromStdString(plat::hostPath("/sim/analysis_delay_s")));
    const bool met = out.measured && ticks > 0 && longestGap <= kMaxTickGapMs;
    std::printf("  RESULT %s\n", met ? "MET" : "MISSED");
    return met;
}

} // namespace

int main()
{
    boardRoot();
    firmware();
    upload();
    return 0;
}

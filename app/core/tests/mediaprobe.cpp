#include "mediaprobe.h"

#include <QProcess>

namespace mediaprobe {

Result run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Result r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString streamEntry(const QString& file, const QString& entry)
{
    const Result r = run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                     "stream=" + entry, "-of", "default=nw=1:nk=1", file});
    return QString::fromUtf8(r.out).trimmed();
}

int countedFrames(const QString& file)
{
    const Result r =
        run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                        "stream=nb_read_frames", "-of", "default=nw=1:nk=1", file});
    bool ok = false;
    const int n = QString::fromUtf8(r.out).trimmed().toInt(&ok);
    return ok ? n : -1;
}

int countedPackets(const QString& file)
{
    const Result r = run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                     "packet=size", "-of", "csv=p=0", file});
    if (r.exitCode != 0) {
        return -1;
    }
    return static_cast<int>(QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts).size());
}

QString firstFrame(const QString& file)
{
    const Result r =
        run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-read_intervals", "%+#1",
                        "-show_entries", "frame=key_frame,pict_type", "-of", "csv=p=0", file});
    return QString::fromUtf8(r.out).trimmed().split('\n').value(0);
}

QByteArray decodeErrors(const QString& file)
{
    const Result r = run("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-f", "null", "-"});
    if (r.exitCode != 0 && r.err.isEmpty()) {
        return "ffmpeg exited with " + QByteArray::number(r.exitCode);
    }
    return r.err;
}

QByteArray firstPicture(const QString& file)
{
    const Result r = run("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-frames:v", "1", "-f",
                                    "rawvideo", "-pix_fmt", "yuv420p", "-"});
    return r.out;
}

} // namespace mediaprobe

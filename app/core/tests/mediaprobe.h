#pragma once
// Asks ffprobe and ffmpeg about a recording: they are the outside judges of
// what the device writes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

namespace mediaprobe {

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Result run(const QString& program, const QStringList& args);

// "key=value" lines of ffprobe -show_entries for the first video stream.
QString streamEntry(const QString& file, const QString& entry);
// Frames ffprobe counts by reading the whole stream.
int countedFrames(const QString& file);
// Packets (stored frames) of the first video stream.
int countedPackets(const QString& file);
// key_frame and pict_type of the first frame, as "1,I".
QString firstFrame(const QString& file);
// ffmpeg's complaints when decoding the whole file ("" when clean).
QByteArray decodeErrors(const QString& file);
// The first decoded picture as planar yuv420p.
QByteArray firstPicture(const QString& file);
// What keeps file from being a whole recording of the given number of
// frames, starting with a key frame and decoding without a complaint; ""
// when nothing does.
std::string recordingFaults(const QString& file, int frames);

} // namespace mediaprobe

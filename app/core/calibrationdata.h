#pragma once
// The sensor calibration record and the one-line text of
// CAMCFG/sensor_calibration.txt: "<distanceOffset>,<pitchOffset>\n".

#include <QString>

struct sensor_calibrate_data_t {
    int distanceOffset = 0; // mm, added to the distance reading
    int pitchOffset = 0;    // whole degrees, added to the tilt reading
};

// Parses the file's text (white space around it ignored, cut at a NUL).
// False when it is not exactly two comma-separated parts; data is then
// unchanged. A part that is not a decimal integer reads as 0.
bool parseCalibration(const QString& text, sensor_calibrate_data_t& data);

// The file's text for data.
QString formatCalibration(const sensor_calibrate_data_t& data);

// The restart budget held in /tmp/camera.txt: the decimal number, white
// space around it ignored; 2 when the text is not a number.
int parseRetryCount(const QString& text);

constexpr int kDefaultCameraRetryCount = 2;

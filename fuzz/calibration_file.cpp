// The calibration file sensor_calibration.txt and the restart budget in
// /tmp/camera.txt. Offsets that are read, written and read again are the
// same.
#include "core/atomicfile.h"
#include "core/calibrationdata.h"

#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = atomicfile::decodeText(bytes);
    (void)parseRetryCount(text);

    sensor_calibrate_data_t read{12345, -678};
    const sensor_calibrate_data_t before = read;
    if (!parseCalibration(text, read)) {
        FUZZ_CHECK(read.distanceOffset == before.distanceOffset &&
                       read.pitchOffset == before.pitchOffset,
                   text);
        return 0;
    }
    const QString written = formatCalibration(read);
    sensor_calibrate_data_t again;
    FUZZ_CHECK(parseCalibration(atomicfile::decodeText(written.toUtf8()), again), text, written);
    FUZZ_CHECK(again.distanceOffset == read.distanceOffset && again.pitchOffset == read.pitchOffset,
               text, written);
    return 0;
}

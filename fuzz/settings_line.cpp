// The settings line of config.txt. Whatever the file holds, the eighteen
// settings read from it, written as a line and read again, are the same, and
// that line is stable.
#include "core/atomicfile.h"
#include "core/camcfg.h"

#include "fuzzcheck.h"

#include <QStringList>

namespace {

QStringList positions(CamCfg& c)
{
    return {c.exposure,      c.gain,           c.sharpness, c.ledLoop,     c.spare,
            c.resolution,    c.serverAddress,  c.timeZone,  c.clockScreen, c.clockShutdown,
            c.criteria,      c.region,         c.printerID, c.autoStart,   c.paramPitch,
            c.paramDistance, c.emailReporting, c.email};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CamCfg first;
    first.currentCFG = atomicfile::decodeText(bytes);
    const QString missing = first.parseCurrentCFG();
    FUZZ_CHECK(missing.isEmpty() == (first.currentCFG.count(QLatin1Char('|')) >= 17),
               first.currentCFG);
    const QStringList read = positions(first);
    const QString line = first.dogenCurrentCFG();

    CamCfg second;
    second.currentCFG = atomicfile::decodeText(line.toUtf8());
    FUZZ_CHECK(second.parseCurrentCFG().isEmpty(), line);
    FUZZ_CHECK(positions(second) == read, line);
    FUZZ_CHECK(second.dogenCurrentCFG() == line, line);
    return 0;
}

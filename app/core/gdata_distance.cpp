// Distance from the time-of-flight sensor, set up on its first reading. Only
// the hardware thread calls these. Device-level tracing goes to standard
// output.
#include "core/gdata.h"

#include "core/atomicfile.h"
#include "core/rangingrule.h"

#include "platform/programs.h"
#include "platform/rangingkit.h"
#include "platform/sys.h"

#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kI2cBus = 0;
constexpr uint8_t kSensorAddress = 0x29;
constexpr int kBootPollMs = 200;
constexpr int kBootPolls = 10; // the sensor boots within two seconds
constexpr uint16_t kShortDistanceMode = 1;
constexpr uint16_t kTimingBudgetMs = 100;
constexpr uint32_t kInterMeasurementMs = 100;
constexpr int kDataPolls = 4;
constexpr int kDataPollSleepMs = 50;
constexpr int kReadingsBeforeReinit = 20;
const char* const kStartScript = "/root/appstart.sh";

// The start script no longer loads the kernel's own driver at the next boot.
void dropModuleLoadFromStartScript()
{
    const QString path = QString::fromStdString(plat::hostPath(kStartScript));
    QByteArray bytes;
    if (!atomicfile::readAll(path, bytes)) {
        return;
    }
    const std::string script = bytes.toStdString();
    const std::string edited = withoutModuleLoad(script);
    if (edited != script) {
        atomicfile::replace(path, QByteArray::fromStdString(edited));
    }
}

void unloadKernelDriver()
{
    QProcess::execute(QString::fromStdString(plat::programPath("rmmod")),
                      {QStringLiteral("vl53l1")});
}

} // namespace

int GData::initRangingSensor(int bus, uint8_t address)
{
    const auto dev = static_cast<uint16_t>(m_nRangingDev);
    dropModuleLoadFromStartScript();
    unloadKernelDriver();
    std::printf("I2C Bus number is %d\n", bus);
    if (VL53L1X_UltraLite_Linux_I2C_Init(dev, bus, address) < 0) {
        return -1;
    }
    uint16_t model = 0;
    VL53L1_RdWord(dev, kVl53l1xModelIdRegister, &model);
    std::printf("VL53L1X: %X\n", model);

    // Each poll is followed by the wait, the one that finds the sensor booted
    // too: the sensor is given that time before it is set up.
    uint8_t booted = 0;
    for (int poll = 0; poll < kBootPolls && booted == 0; ++poll) {
        VL53L1X_BootState(dev, &booted);
        VL53L1_WaitMs(dev, kBootPollMs);
    }
    if (booted == 0) {
        std::puts("VL53L1X did not boot");
        VL53L1X_UltraLite_Linux_I2C_Deinit(dev);
        return -1;
    }
    std::puts("Chip booted");
    // The kit's statuses are signed codes; their sum is 0 only when all are.
    int status = VL53L1X_SensorInit(dev); // NOLINT(bugprone-signed-char-misuse): a status
    status += VL53L1X_SetDistanceMode(dev, kShortDistanceMode);
    status += VL53L1X_SetTimingBudgetInMs(dev, kTimingBudgetMs);
    status += VL53L1X_SetInterMeasurementInMs(dev, kInterMeasurementMs);
    status += VL53L1X_StartRanging(dev);
    return status;
}

int GData::getDistance()
{
    static uint8_t errorCount = 0;
    const auto dev = static_cast<uint16_t>(m_nRangingDev);
    if (!m_bRangingReady) {
        const int ret = initRangingSensor(kI2cBus, kSensorAddress);
        std::printf("RangingSensor init ret: %d\n", ret);
        std::fflush(stdout);
        if (ret != 0) {
            return kNoDistanceCm;
        }
        m_bRangingReady = true;
    }
    bool ready = false;
    for (int poll = 0; poll < kDataPolls; ++poll) {
        uint8_t dataReady = 0;
        VL53L1X_CheckForDataReady(dev, &dataReady);
        if (dataReady != 0) {
            ready = true;
            errorCount = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kDataPollSleepMs));
    }
    if (!ready) {
        ++errorCount;
        std::printf("VL53L1X data not ready: %d\r\n", errorCount);
        if (errorCount > kReadingsBeforeReinit) {
            VL53L1X_UltraLite_Linux_I2C_Deinit(dev);
            m_bRangingReady = false;
            std::puts("Reinit I2C...\r");
        }
        std::fflush(stdout);
        return kNoDistanceCm;
    }
    VL53L1X_Result_t result{};
    VL53L1X_GetResult(dev, &result);
    std::printf("Status = %2d, dist = %5d, Ambient = %02d, Signal = %02d, #ofSpads = %5d\n",
                result.Status, result.Distance, result.Ambient, result.SigPerSPAD, result.NumSPADs);
    const int cm = distanceCm(result.Status, result.Distance, m_nDistanceOffset);
    std::printf("result: %d\n", cm);
    std::fflush(stdout);
    VL53L1X_ClearInterrupt(dev);
    return cm;
}

#pragma once
// The simulated VL53L1X behind its I2C bus: it boots, is set up, ranges on
// its own at the set inter-measurement period once started, and reports the
// distance in DIR/sim/distance_mm. Calls before the bus is opened fail.

#include <chrono>
#include <cstdint>
#include <mutex>

namespace sim {

class RangingSensor {
public:
    static RangingSensor& instance();

    int openBus(int bus, uint8_t address);
    int closeBus();
    int8_t readWord(uint16_t index, uint16_t* data);
    int8_t bootState(uint8_t* state);
    int8_t sensorInit();
    int8_t setDistanceMode(uint16_t mode);
    int8_t setTimingBudget(uint16_t ms);
    int8_t setInterMeasurement(uint32_t ms);
    int8_t startRanging();
    int8_t stopRanging();
    int8_t dataReady(uint8_t* ready);
    int8_t result(uint8_t* status, uint16_t* distanceMm, uint16_t* ambient, uint16_t* signal,
                  uint16_t* spads);
    int8_t clearInterrupt();

    static constexpr uint16_t kModelId = 0xEACC;
    static constexpr uint8_t kAddress = 0x29;

private:
    using Clock = std::chrono::steady_clock;
    int8_t setupStatus() const;
    uint32_t periodMs() const;

    std::mutex lock_;
    bool busOpen_ = false;
    bool ranging_ = false;
    uint16_t timingBudgetMs_ = 100;
    uint32_t interMeasurementMs_ = 100;
    Clock::time_point armed_{}; // when the current measurement began
};

} // namespace sim

/*
 * Plays the distance sensor as a small state machine driven by the clock, with no thread of its
 * own. startRanging and clearInterrupt note the time in armed_, and dataReady reports a
 * measurement once a full period has passed since then. The distance itself is looked up only when
 * result is called. The public calls take lock_ and need an open bus, and faults can be injected
 * at the separate stages.
 */
#include "rangingsensor.h"

#include "board.h"
#include "faults.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

constexpr int8_t kStatusOk = 0;
constexpr int8_t kStatusError = -1;
constexpr uint8_t kRangeValid = 0;
constexpr uint8_t kRangeNotValid = 2;
constexpr uint16_t kMaxRangeMm = 4000;
constexpr uint16_t kAmbientDark = 3;
constexpr uint16_t kSignalPerSpad = 40;
constexpr uint16_t kSpads = 256;

} // namespace

RangingSensor& RangingSensor::instance()
{
    static RangingSensor sensor;
    return sensor;
}

int RangingSensor::openBus(int bus, uint8_t address)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (bus != 0 || address != kAddress || faultActive(fault::kRanging)) {
        return -1;
    }
    busOpen_ = true;
    return 0;
}

int RangingSensor::closeBus()
{
    const std::lock_guard<std::mutex> guard(lock_);
    // Closing a bus that is not open returns -1. Ranging ends as well, so it must be started again
    // after reopening.
    const bool wasOpen = busOpen_;
    busOpen_ = false;
    ranging_ = false;
    return wasOpen ? 0 : -1;
}

int8_t RangingSensor::readWord(uint16_t index, uint16_t* data)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (!busOpen_ || data == nullptr) {
        return kStatusError;
    }
    *data = index == 0x010F ? kModelId : 0;
    return kStatusOk;
}

int8_t RangingSensor::bootState(uint8_t* state)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (!busOpen_ || state == nullptr) {
        return kStatusError;
    }
    *state = faultActive(fault::kRangingBoot) ? 0 : 1;
    return kStatusOk;
}

// Expects the caller to hold lock_; taking it here would deadlock, because std::mutex is not
// recursive.
int8_t RangingSensor::setupStatus() const
{
    if (!busOpen_) {
        return kStatusError;
    }
    return faultActive(fault::kRangingInit) ? kStatusError : kStatusOk;
}

int8_t RangingSensor::sensorInit()
{
    const std::lock_guard<std::mutex> guard(lock_);
    // Happens before the status is known, so even a failing init leaves the sensor stopped.
    ranging_ = false;
    return setupStatus();
}

int8_t RangingSensor::setDistanceMode(uint16_t mode)
{
    const std::lock_guard<std::mutex> guard(lock_);
    // The mode is checked but not stored; it has no influence on the reported distance.
    return mode == 1 || mode == 2 ? setupStatus() : kStatusError;
}

int8_t RangingSensor::setTimingBudget(uint16_t ms)
{
    const std::lock_guard<std::mutex> guard(lock_);
    const int8_t status = setupStatus();
    // A failed call keeps the previous value, so the period does not change.
    if (status == kStatusOk) {
        timingBudgetMs_ = ms;
    }
    return status;
}

int8_t RangingSensor::setInterMeasurement(uint32_t ms)
{
    const std::lock_guard<std::mutex> guard(lock_);
    const int8_t status = setupStatus();
    if (status == kStatusOk) {
        interMeasurementMs_ = ms;
    }
    return status;
}

int8_t RangingSensor::startRanging()
{
    const std::lock_guard<std::mutex> guard(lock_);
    const int8_t status = setupStatus();
    if (status == kStatusOk) {
        ranging_ = true;
        armed_ = Clock::now();
    }
    return status;
}

int8_t RangingSensor::stopRanging()
{
    const std::lock_guard<std::mutex> guard(lock_);
    ranging_ = false;
    return busOpen_ ? kStatusOk : kStatusError;
}

uint32_t RangingSensor::periodMs() const
{
    // The longer of the two wins: a budget of 200 ms with an interval of 100 ms gives a result
    // every 200 ms.
    return std::max<uint32_t>(timingBudgetMs_, interMeasurementMs_);
}

int8_t RangingSensor::dataReady(uint8_t* ready)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (!busOpen_ || ready == nullptr) {
        return kStatusError;
    }
    // With a period of 100 ms, a poll after 99 ms gives 0 and one after 100 ms gives 1, which then
    // holds until the measurement is cleared or ranging stops.
    const auto elapsed = Clock::now() - armed_;
    *ready = ranging_ && !faultActive(fault::kRangingNoData) &&
                     elapsed >= std::chrono::milliseconds(periodMs())
                 ? 1
                 : 0;
    return kStatusOk;
}

int8_t RangingSensor::result(uint8_t* status, uint16_t* distanceMm, uint16_t* ambient,
                             uint16_t* signal, uint16_t* spads)
{
    const std::lock_guard<std::mutex> guard(lock_);
    // Only the bus is required: a result can be read without ranging or waiting for data.
    if (!busOpen_) {
        return kStatusError;
    }
    const double mm = steeringNumber("distance_mm", kDefaultDistanceMm);
    // An out-of-range distance is marked not valid and also clamped to fit: 4500 is reported as
    // 4000 and -5 as 0, while the call itself succeeds.
    const bool inRange = mm >= 0 && mm <= kMaxRangeMm;
    *status = inRange && !faultActive(fault::kRangingInvalid) ? kRangeValid : kRangeNotValid;
    *distanceMm = static_cast<uint16_t>(std::clamp(std::lround(mm), 0L, long{kMaxRangeMm}));
    *ambient = kAmbientDark;
    *signal = kSignalPerSpad;
    *spads = kSpads;
    return kStatusOk;
}

int8_t RangingSensor::clearInterrupt()
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (!busOpen_) {
        return kStatusError;
    }
    // The next period counts from this moment, not from when the last one ended, so a late clear
    // delays the next measurement.
    armed_ = Clock::now();
    return kStatusOk;
}

} // namespace sim

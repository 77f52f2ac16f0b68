// The distance sensor kit's C calls on the simulated board. The handle only
// names the sensor; there is one.
#include "platform/rangingkit.h"

#include "rangingsensor.h"

#include <chrono>
#include <thread>

using sim::RangingSensor;

extern "C" {

int VL53L1X_UltraLite_Linux_I2C_Init(uint16_t /*dev*/, int i2cBus, uint8_t i2cAddress)
{
    // Has to succeed before the other sensor calls; they return an error while the bus is closed.
    return RangingSensor::instance().openBus(i2cBus, i2cAddress);
}

int VL53L1X_UltraLite_Linux_I2C_Deinit(uint16_t /*dev*/)
{
    return RangingSensor::instance().closeBus();
}

VL53L1X_ERROR VL53L1_RdWord(uint16_t /*dev*/, uint16_t index, uint16_t* data)
{
    return RangingSensor::instance().readWord(index, data);
}

VL53L1X_ERROR VL53L1_WaitMs(uint16_t /*dev*/, int32_t waitMs)
{
    // A zero or negative wait returns at once and still counts as success. The sleep happens
    // outside the sensor's lock, so other threads can use the sensor meanwhile.
    if (waitMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    }
    return 0;
}

VL53L1X_ERROR VL53L1X_BootState(uint16_t /*dev*/, uint8_t* state)
{
    return RangingSensor::instance().bootState(state);
}

VL53L1X_ERROR VL53L1X_SensorInit(uint16_t /*dev*/)
{
    // Also ends any ranging in progress, so it must come before the start call, not after it.
    return RangingSensor::instance().sensorInit();
}

VL53L1X_ERROR VL53L1X_SetDistanceMode(uint16_t /*dev*/, uint16_t distanceMode)
{
    return RangingSensor::instance().setDistanceMode(distanceMode);
}

VL53L1X_ERROR VL53L1X_SetTimingBudgetInMs(uint16_t /*dev*/, uint16_t timingBudgetMs)
{
    return RangingSensor::instance().setTimingBudget(timingBudgetMs);
}

VL53L1X_ERROR VL53L1X_SetInterMeasurementInMs(uint16_t /*dev*/, uint32_t interMeasurementMs)
{
    return RangingSensor::instance().setInterMeasurement(interMeasurementMs);
}

VL53L1X_ERROR VL53L1X_StartRanging(uint16_t /*dev*/)
{
    return RangingSensor::instance().startRanging();
}

VL53L1X_ERROR VL53L1X_StopRanging(uint16_t /*dev*/)
{
    return RangingSensor::instance().stopRanging();
}

VL53L1X_ERROR VL53L1X_CheckForDataReady(uint16_t /*dev*/, uint8_t* isDataReady)
{
    // The return value only tells whether the question could be asked; the answer is in
    // isDataReady. Callers poll until it is 1, read the result, then clear the interrupt to begin
    // the next measurement.
    return RangingSensor::instance().dataReady(isDataReady);
}

VL53L1X_ERROR VL53L1X_GetResult(uint16_t /*dev*/, VL53L1X_Result_t* result)
{
    // Checked here because the member addresses are formed before the call, so the sensor could
    // not recognise a null result itself.
    if (result == nullptr) {
        return -1;
    }
    return RangingSensor::instance().result(&result->Status, &result->Distance, &result->Ambient,
                                            &result->SigPerSPAD, &result->NumSPADs);
}

VL53L1X_ERROR VL53L1X_ClearInterrupt(uint16_t /*dev*/)
{
    // Without this call the data stays ready and a polling loop would see the same measurement as
    // new again.
    return RangingSensor::instance().clearInterrupt();
}

} // extern "C"

#pragma once
// The time-of-flight distance sensor's driver kit (VL53L1X Ultra Lite Driver
// with its Linux i2c-dev platform layer), as this system uses it. Every call
// takes the 16-bit device handle first; the platform layer keeps the I2C bus
// itself, so the handle only names the sensor. Calls return 0 on success and
// a non-zero status on failure.

#include <cstdint>

extern "C" {

typedef int8_t VL53L1X_ERROR;

// One measurement, in the kit's order.
typedef struct {
    uint8_t Status;      // range status: 0 valid, otherwise the reason it is not
    uint16_t Distance;   // millimetres
    uint16_t Ambient;    // ambient rate
    uint16_t SigPerSPAD; // signal per SPAD
    uint16_t NumSPADs;   // number of SPADs enabled
} VL53L1X_Result_t;

// Platform layer: opens /dev/i2c-<bus> and selects the sensor's address.
// Negative when the bus cannot be opened or the address not selected.
int VL53L1X_UltraLite_Linux_I2C_Init(uint16_t dev, int i2cBus, uint8_t i2cAddress);
// Releases the bus opened by the call above.
int VL53L1X_UltraLite_Linux_I2C_Deinit(uint16_t dev);

VL53L1X_ERROR VL53L1_RdWord(uint16_t dev, uint16_t index, uint16_t* data);
VL53L1X_ERROR VL53L1_WaitMs(uint16_t dev, int32_t waitMs);

// state: 0 while the sensor is still booting, non-zero once booted.
VL53L1X_ERROR VL53L1X_BootState(uint16_t dev, uint8_t* state);
VL53L1X_ERROR VL53L1X_SensorInit(uint16_t dev);
// 1 short, 2 long.
VL53L1X_ERROR VL53L1X_SetDistanceMode(uint16_t dev, uint16_t distanceMode);
VL53L1X_ERROR VL53L1X_SetTimingBudgetInMs(uint16_t dev, uint16_t timingBudgetMs);
VL53L1X_ERROR VL53L1X_SetInterMeasurementInMs(uint16_t dev, uint32_t interMeasurementMs);
VL53L1X_ERROR VL53L1X_StartRanging(uint16_t dev);
VL53L1X_ERROR VL53L1X_StopRanging(uint16_t dev);
// isDataReady: 1 when a new measurement waits to be read.
VL53L1X_ERROR VL53L1X_CheckForDataReady(uint16_t dev, uint8_t* isDataReady);
VL53L1X_ERROR VL53L1X_GetResult(uint16_t dev, VL53L1X_Result_t* result);
// Arms the next measurement after a result was read.
VL53L1X_ERROR VL53L1X_ClearInterrupt(uint16_t dev);

} // extern "C"

// The sensor's model word at register 0x010F.
constexpr uint16_t kVl53l1xModelIdRegister = 0x010F;

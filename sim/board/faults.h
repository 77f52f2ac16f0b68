#pragma once
// The names DIR/sim/faults may hold (one a line) and what each breaks. A
// fault is read at the moment the device call is made, so a running program
// sees it from its next call on.
//
// | name               | effect                                                        |
// |--------------------|---------------------------------------------------------------|
// | camera-open        | open("/dev/video0") fails (ENODEV)                            |
// | camera-caps        | VIDIOC_QUERYCAP reports no streaming capability               |
// | camera-format      | VIDIOC_S_FMT fails (EINVAL)                                   |
// | camera-reqbufs     | VIDIOC_REQBUFS fails (ENOMEM)                                 |
// | camera-mmap        | mapping a camera buffer fails                                 |
// | camera-qbuf        | VIDIOC_QBUF fails (EIO)                                       |
// | camera-streamon    | VIDIOC_STREAMON fails (EIO)                                   |
// | camera-stall       | the camera stops delivering: select times out, DQBUF EAGAIN   |
// |                    | (frames finished before the stall are held until it ends)     |
// | camera-dqbuf       | the driver's queue is in error state: select returns at once, |
// |                    | DQBUF fails at once (EIO)                                     |
// | ion-open           | open("/dev/ion") fails (ENODEV)                               |
// | ion-alloc          | ION_IOC_ALLOC fails (ENOMEM)                                  |
// | ion-share          | ION_IOC_SHARE fails (EINVAL)                                  |
// | ion-mmap           | mapping a shared ION buffer fails (ENOMEM)                    |
// | ion-phys           | the vendor's physical-address command fails (EINVAL)          |
// | ion-flush          | the vendor's cache-flush command fails (EINVAL)               |
// | pagemap            | open("/proc/self/pagemap") fails (EACCES)                     |
// | irled              | open("/dev/irled") fails (ENODEV)                             |
// | disp               | open("/dev/disp") fails (ENODEV)                              |
// | disp-ioctl         | the display's device-switch command fails (EIO)               |
// | imu                | open("/dev/qmi8658") fails (ENODEV)                           |
// | imu-read           | the sample request fails (EIO); the record is left as it was  |
// | vl53l1             | open("/dev/vl53l1") fails (ENOENT)                            |
// | vl53l0x            | open("/dev/vl53l0x") fails (ENOENT)                           |
// | distance-read      | a read of /dev/vl53l1 or /dev/vl53l0x fails (EIO)             |
// | ranging            | the ranging kit cannot open its I2C bus                       |
// | ranging-boot       | the sensor never reports booted                               |
// | ranging-init       | the sensor's set-up calls return a non-zero status            |
// | ranging-nodata     | no measurement is ever ready                                  |
// | ranging-invalid    | measurements carry range status 2 (not valid)                 |
// | encoder-memory     | MemAdapterGetOpsS() returns null                              |
// | encoder-frame      | VideoEncodeOneFrame fails                                     |
// | encoder-bitstream  | GetOneBitstreamFrame finds nothing (-1)                       |
// | encoder-split      | every encoded frame comes in two segments                     |
// | battery            | the battery capacity file cannot be opened                    |
// | usb                | the USB present file cannot be opened                         |
// | led-params         | the camera driver's module parameter files cannot be opened   |
// | avi-open           | files named *.avi cannot be created                           |
// | avi-write          | writes to files named *.avi fail (ENOSPC)                     |
// | avi-sync           | fdatasync of files named *.avi fails (EIO)                    |
// | clock              | setting the clock fails (EPERM)                               |
// | wpa-down           | wpa_cli finds no wpa_supplicant: nothing on standard output   |
// | wpa-add            | wpa_cli add_network answers FAIL                              |
// | wpa-save           | wpa_cli save_config answers FAIL                              |
// | dhcp               | udhcpc gets no lease and exits with status 1                  |

namespace sim::fault {

constexpr const char* kCameraOpen = "camera-open";
constexpr const char* kCameraCaps = "camera-caps";
constexpr const char* kCameraFormat = "camera-format";
constexpr const char* kCameraReqbufs = "camera-reqbufs";
constexpr const char* kCameraMmap = "camera-mmap";
constexpr const char* kCameraQbuf = "camera-qbuf";
constexpr const char* kCameraStreamon = "camera-streamon";
constexpr const char* kCameraStall = "camera-stall";
constexpr const char* kCameraDqbuf = "camera-dqbuf";
constexpr const char* kIonOpen = "ion-open";
constexpr const char* kIonAlloc = "ion-alloc";
constexpr const char* kIonShare = "ion-share";
constexpr const char* kIonMmap = "ion-mmap";
constexpr const char* kIonPhys = "ion-phys";
constexpr const char* kIonFlush = "ion-flush";
constexpr const char* kPagemap = "pagemap";
constexpr const char* kIrled = "irled";
constexpr const char* kDisp = "disp";
constexpr const char* kDispIoctl = "disp-ioctl";
constexpr const char* kImu = "imu";
constexpr const char* kImuRead = "imu-read";
constexpr const char* kVl53l1 = "vl53l1";
constexpr const char* kVl53l0x = "vl53l0x";
constexpr const char* kDistanceRead = "distance-read";
constexpr const char* kRanging = "ranging";
constexpr const char* kRangingBoot = "ranging-boot";
constexpr const char* kRangingInit = "ranging-init";
constexpr const char* kRangingNoData = "ranging-nodata";
constexpr const char* kRangingInvalid = "ranging-invalid";
constexpr const char* kEncoderMemory = "encoder-memory";
constexpr const char* kEncoderFrame = "encoder-frame";
constexpr const char* kEncoderBitstream = "encoder-bitstream";
constexpr const char* kEncoderSplit = "encoder-split";
constexpr const char* kBattery = "battery";
constexpr const char* kUsb = "usb";
constexpr const char* kLedParams = "led-params";
constexpr const char* kAviOpen = "avi-open";
constexpr const char* kAviWrite = "avi-write";
constexpr const char* kAviSync = "avi-sync";
constexpr const char* kClock = "clock";
constexpr const char* kWpaDown = "wpa-down";
constexpr const char* kWpaAdd = "wpa-add";
constexpr const char* kWpaSave = "wpa-save";
constexpr const char* kDhcp = "dhcp";

} // namespace sim::fault

// The kit headers describe the board's records: request codes agree with the
// kernel's own encoding of direction, type, number and size. The headers'
// static_asserts hold the records' offsets; a build for the board compiles
// them for its 32-bit layout, and this test then runs there too.
#include "platform/disp.h"
#include "platform/encoderkit.h"
#include "platform/imu.h"
#include "platform/ion.h"
#include "platform/rangingkit.h"
#include "platform/v4l2abi.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>

namespace {

TEST(KitHeaders, RequestCodesMatchTheKernelEncoding)
{
    EXPECT_EQ(ion::kIocAlloc, static_cast<unsigned long>(_IOWR('I', 0, ion::AllocationData)));
    EXPECT_EQ(ion::kIocFree, static_cast<unsigned long>(_IOWR('I', 1, ion::HandleData)));
    EXPECT_EQ(ion::kIocShare, static_cast<unsigned long>(_IOWR('I', 4, ion::FdData)));
    // The custom record holds a pointer: 8 bytes on the board.
    EXPECT_EQ(ion::kIocCustom, static_cast<unsigned long>(_IOC(_IOC_READ | _IOC_WRITE, 'I', 6, 8)));
    EXPECT_EQ(kImuIocReadSample, static_cast<unsigned long>(_IOR('P', 10, ImuSample)));
}

} // namespace

// The factory test's pure rules: the tilt filter, the distance conversion,
// iperf3's arguments and reading config.ini.
#include "config.h"
#include "distancereading.h"
#include "iperf3client.h"
#include "tiltfilter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string twoDecimals(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

} // namespace

TEST(TiltFilter, TenSamplesOfAThirtyDegreeTiltFromTheStart)
{
    TiltFilter filter;
    const ImuSample tilted{0, 500, 866, 0, 0, 0, 10};
    // Both windows start as zeros, so the output creeps towards the tilt. For the first sample the
    // angle -30 weighs 8, the sum is -240, and -240 / 44 * 9 / 7 gives -7.01. Its variance beside
    // nine zeros is about 4.92, the gain 1.0025 / (1.0025 + 4.92) is about 0.17, and 0.17 * -7.01
    // gives -1.19.
    const char* expected[] = {"-1.19", "-1.66", "-1.95", "-2.16", "-2.33",
                              "-2.48", "-2.62", "-2.77", "-2.95", "-3.24"};
    for (const char* e : expected) {
        EXPECT_EQ(twoDecimals(filter.update(tilted)), e);
    }
}

TEST(TiltFilter, LevelAndStillReadsZeroAndAZeroIntervalIsAMillisecond)
{
    TiltFilter level;
    // Twelve rounds outlast both windows, eight and ten long, so the last results no longer rest
    // on the starting zeros.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(twoDecimals(level.update({0, 0, 1000, 0, 0, 0, 10})), "0.00");
    }
    // A rotation is integrated over 0.001 s when the sample says 0 ms (it
    // shows once the smoothed angles scatter and the gyroscope counts).
    TiltFilter zero;
    TiltFilter oneMs;
    TiltFilter tenMs;
    for (int i = 0; i < 5; ++i) {
        // The rate 20000 turns the angle by -20 * 0.001 = -0.02 before the correction, against
        // -0.2 for 10 ms.
        const float a = zero.update({0, 500, 866, 20000, 0, 0, 0});
        EXPECT_FLOAT_EQ(a, oneMs.update({0, 500, 866, 20000, 0, 0, 1}));
        EXPECT_NE(a, tenMs.update({0, 500, 866, 20000, 0, 0, 10}));
    }
}

TEST(DistanceReading, CentimetresFromEitherSensor)
{
    // The Vl53l1 rows fit whole centimetres less 12: 119 / 10 is 11 and 11 - 12 is -1, where (119
    // - 120) / 10 would be cut to 0. The Vl53l0x rows fit cutting to centimetres first and then
    // taking 0.94 of them: 123 * 0.94 = 115.62 gives 115, and -1 * 0.94 gives 0.
    struct Case {
        DistanceSensor sensor;
        int32_t mm;
        int cm;
    } cases[] = {
        {DistanceSensor::Vl53l1, 1000, 88},   {DistanceSensor::Vl53l1, 120, 0},
        {DistanceSensor::Vl53l1, 119, -1},    {DistanceSensor::Vl53l1, 0, -12},
        {DistanceSensor::Vl53l0x, 1000, 94},  {DistanceSensor::Vl53l0x, 999, 93},
        {DistanceSensor::Vl53l0x, 1234, 115}, {DistanceSensor::Vl53l0x, -15, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(distanceCentimetres(c.sensor, c.mm), c.cm) << c.mm;
    }
}

TEST(Iperf3Client, ArgumentsInOrderAndUdpOnlyWhenAskedExactly)
{
    const std::vector<std::string> tcp = {"-c", "192.168.1.100", "-p", "5201", "-t", "10"};
    EXPECT_EQ(Iperf3Client("192.168.1.100", 10, 5201, "TCP").arguments(), tcp);
    std::vector<std::string> udp = tcp;
    udp.emplace_back("-u");
    EXPECT_EQ(Iperf3Client("192.168.1.100", 10, 5201, "UDP").arguments(), udp);
    EXPECT_EQ(Iperf3Client("192.168.1.100", 10, 5201, "udp").arguments(), udp);
    EXPECT_EQ(Iperf3Client("192.168.1.100", 10, 5201, "Udp").arguments(), tcp);
    // An address with blanks and shell characters stays one argument.
    EXPECT_EQ(Iperf3Client("a b;rm -rf x", 1, 1, "TCP").arguments().at(1), "a b;rm -rf x");
}

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/benchtest-config-XXXXXX";
        const int fd = ::mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        ::close(fd);
        path = tmpl;
    }
    void TearDown() override { std::remove(path.c_str()); }
    Config& load(const std::string& text)
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Config reads it.
        std::ofstream(path) << text;
        // The tests share this one object, so loading must put back the default of whatever the
        // new text leaves out; otherwise the ping_count of 16 from one test would reach the other.
        Config& cfg = Config::getInstance();
        EXPECT_TRUE(cfg.load(path));
        return cfg;
    }
    std::string path;
};

TEST_F(ConfigFile, AnEmptyFileGivesEveryDefault)
{
    const Config& cfg = load("");
    EXPECT_EQ(cfg.log_file, "/var/log/factory_test.log");
    EXPECT_EQ(cfg.default_count, 100);
    EXPECT_EQ(cfg.ping_target_ip, "192.168.1.1");
    EXPECT_EQ(cfg.ping_count, 5);
    EXPECT_EQ(cfg.iperf_target_ip, "192.168.1.100");
    EXPECT_EQ(cfg.iperf_port, 5201);
    EXPECT_EQ(cfg.iperf_duration, 10);
    EXPECT_EQ(cfg.resolution_width, 1920);
    EXPECT_EQ(cfg.resolution_height, 1080);
    EXPECT_EQ(cfg.frame_count, 200);
    EXPECT_EQ(cfg.led_loop_path, "/sys/module/vfe_v4l2/parameters/led_loop");
    EXPECT_EQ(cfg.led_val_path, "/sys/module/vfe_v4l2/parameters/led_val");
}

TEST_F(ConfigFile, EmptyValuesCaseAndNumberForms)
{
    const Config& cfg = load("[PING_TEST]\nTarget_IP =\nCount : 0x10\n"
                             "[iperf3_test]\nport =\nduration = 010\ntarget_ip = 127.0.0.1\n"
                             "this line is malformed\n"
                             "[Camera]\nframe_count = 3 frames\nresolution_width = wide\n");
    // An empty value is kept for text, but for a number such as port it gives the default, as
    // "wide" does. A prefix chooses the base: 0x10 is 16 and 010 is octal 8.
    EXPECT_EQ(cfg.ping_target_ip, "");
    EXPECT_EQ(cfg.ping_count, 16);
    EXPECT_EQ(cfg.iperf_port, 5201);
    EXPECT_EQ(cfg.iperf_duration, 8);
    EXPECT_EQ(cfg.iperf_target_ip, "127.0.0.1");
    EXPECT_EQ(cfg.frame_count, 3); // a value that begins with a number
    EXPECT_EQ(cfg.resolution_width, 1920);
    EXPECT_EQ(cfg.default_count, 100);
}

// The simulated board keeps the host out of reach: device paths land under
// the board's root, guarded programs never resolve to the host's own.
#include "platform/clock.h"
#include "platform/programs.h"
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the test.
std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BoardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp writes the generated name over the six X characters, so the template must be a
        // writable array and not a literal.
        char tmpl[] = "/tmp/vornak-board-XXXXXX";
        root_ = ::mkdtemp(tmpl);
        ::setenv("VORNAK_ROOT", root_.c_str(), 1);
    }
    static std::string root_;
};
std::string BoardTest::root_;

TEST_F(BoardTest, DevicePathsLieUnderTheRoot)
{
    EXPECT_EQ(plat::hostPath("/tmp/camera.txt"), root_ + "/tmp/camera.txt");
    const int fd = plat::open("/tmp/probe.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(plat::write(fd, "x", 1), 1);
    plat::close(fd);
    // Reading through the host path, past the plat calls, proves where the bytes landed.
    EXPECT_EQ(readAll(root_ + "/tmp/probe.txt"), "x");
}

TEST_F(BoardTest, GuardedProgramsNeverReachTheHost)
{
    for (const char* name : {"poweroff", "reboot", "rmmod", "wpa_cli", "udhcpc"}) {
        const std::string path = plat::programPath(name);
        // A bare name would be looked up in the host's PATH. The next check also rejects
        // /usr/sbin/, which contains /sbin/.
        EXPECT_NE(path, name) << name;
        EXPECT_EQ(path.find("/sbin/"), std::string::npos) << name;
    }
    EXPECT_EQ(plat::programPath("/root/smtpSend"), root_ + "/root/smtpSend");
}

TEST_F(BoardTest, ClockSettingIsOnlyRecorded)
{
    struct timespec ts {};
    ts.tv_sec = 1893456000;
    ASSERT_EQ(plat::setWallClock(ts), 0);
    // The log holds whole seconds, so the text can be matched without the nanoseconds.
    EXPECT_NE(readAll(root_ + "/sim/events").find("clock 1893456000"), std::string::npos);
}

} // namespace

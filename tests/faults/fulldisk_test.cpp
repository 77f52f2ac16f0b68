// A full disk: small tmpfs file systems mounted over the board's CAMCFG and
// /tmp, in a mount namespace of this program's own (gone when it ends). A
// history record, a history rewrite, the settings and the calibration that
// cannot be stored are reported as failures and leave the old files as they
// were, byte for byte; a recording that runs out of space is not uploaded.
// Where mounting is not allowed the tests are skipped and say why.
#include "mountns.h"

#include "standin.h"
#include "testroot.h"
#include "threadrig.h"

#include "core/camcfg.h"
#include "core/gdata.h"
#include "core/resultrecord.h"
#include "services/firmwareupdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr long kPage = 4096;
constexpr int kPassMs = 15000;

std::string g_noMounts; // why mounting is not possible, "" when it is

// A tmpfs of the given size over a board directory; unmounted on leaving.
class SmallDisk {
public:
    SmallDisk(const std::string& devicePath, long bytes) : m_host(testroot::host(devicePath))
    {
        QDir().mkpath(QString::fromStdString(m_host));
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", m_host.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            m_error = std::string("mount tmpfs: ") + std::strerror(errno);
        }
    }
    ~SmallDisk()
    {
        if (m_error.empty()) {
            ::umount2(m_host.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& error() const { return m_error; }

    // Writes a filler file until the disk is full, then gives back `spare`
    // bytes.
    void fill(long spare = 0)
    {
        const std::string path = m_host + "/filler";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(kPage, 'f');
        off_t size = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            if (n <= 0) {
                break;
            }
            size += n;
        }
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_EQ(::ftruncate(fd, size > spare ? size - spare : 0), 0);
        ::close(fd);
    }
    void empty() { ::unlink((m_host + "/filler").c_str()); }

private:
    std::string m_host;
    std::string m_error;
};

#define SKIP_WITHOUT_MOUNTS()                                                                      \
    do {                                                                                           \
        if (!g_noMounts.empty()) {                                                                 \
            GTEST_SKIP() << "a full disk needs a tmpfs mount, not allowed here: " << g_noMounts;   \
        }                                                                                          \
    } while (0)

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.m_pCamCfg = new CamCfg;
        data.m_pCamCfg->appDir = QStringLiteral("/app");
        data.m_bMale = false;
        data.m_dateBirthday = QDate(2019, 4, 2);
        data.m_strOdSph = QStringLiteral("0.25");
        data.m_strScreeningResult = QStringLiteral("Refer");
    }
    std::string file(const char* name) const
    {
        return testroot::readFile(std::string("/app/CAMCFG/") + name);
    }

    GData data;
};

TEST_F(FullDisk, NothingStoredIsLostWhenCamcfgIsFull)
{
    SKIP_WITHOUT_MOUNTS();
    SmallDisk disk("/app/CAMCFG", 64 * kPage);
    ASSERT_EQ(disk.error(), "") << "mount refused: " << disk.error();

    // The device's files before the disk fills.
    CamCfg& cfg = *data.m_pCamCfg;
    cfg.resetDefaultCFG();
    cfg.dogenCurrentCFG();
    ASSERT_EQ(cfg.saveCFG2File(), "1");
    ASSERT_TRUE(data.setSensorCalibrationData({12, -3}));
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        data.m_strUserName = QString::fromLatin1(name);
        ASSERT_EQ(data.saveTestResult(), 1);
    }
    const std::string history = file("result.txt");
    const std::string settings = file("config.txt");
    const std::string calibration = file("sensor_calibration.txt");

    // Full: a record of more than a page needs a page the disk lacks; a
    // replaced file needs a new one.
    disk.fill();
    data.m_strUserName = QString(2 * kPage, QLatin1Char('n'));
    EXPECT_EQ(data.saveTestResult(), 0);
    QString kept = data.readTestResult();
    kept.remove(0, kept.indexOf('\n') + 1);
    EXPECT_EQ(data.saveDeleteResult(kept), 0);
    EXPECT_EQ(data.deletePersonResults({parseResultHistory(kept).first().personKey()}), 0);
    cfg.email = QStringLiteral("new@example.org");
    cfg.dogenCurrentCFG();
    EXPECT_EQ(cfg.saveCFG2File(), "0");
    EXPECT_FALSE(data.setSensorCalibrationData({1, 1}));
    EXPECT_EQ(file("result.txt"), history);
    EXPECT_EQ(file("config.txt"), settings);
    EXPECT_EQ(file("sensor_calibration.txt"), calibration);

    // Room for part of a record: what was written of it is cut away again.
    disk.fill(kPage);
    data.m_strUserName = QString(3 * kPage, QLatin1Char('p'));
    EXPECT_EQ(data.saveTestResult(), 0);
    EXPECT_EQ(file("result.txt"), history);

    // The readers see the old files whole; no temporary is left behind.
    EXPECT_EQ(parseResultHistory(data.readTestResult()).size(), 3);
    CamCfg reread;
    reread.appDir = QStringLiteral("/app");
    reread.currentCFG = reread.readCFG4File();
    EXPECT_EQ(reread.parseCurrentCFG(), "");
    EXPECT_EQ(reread.email, "Please Input Email");
    sensor_calibrate_data_t cal;
    EXPECT_TRUE(data.getSensorCalibrationData(cal));
    EXPECT_EQ(cal.distanceOffset, 12);
    const QStringList files = QDir(QString::fromStdString(testroot::host("/app/CAMCFG")))
                                  .entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files.join(' '), "config.txt filler result.txt sensor_calibration.txt");

    // Space again: every write works.
    disk.empty();
    data.m_strUserName = QStringLiteral("Dee");
    EXPECT_EQ(data.saveTestResult(), 1);
    EXPECT_EQ(cfg.saveCFG2File(), "1");
    EXPECT_TRUE(data.setSensorCalibrationData({1, 1}));
    EXPECT_EQ(parseResultHistory(data.readTestResult()).size(), 4);
}

TEST(FullTmp, ARecordingThatRunsOutOfSpaceIsNotUploaded)
{
    SKIP_WITHOUT_MOUNTS();
    static ThreadRig* rig = new ThreadRig(2); // lives on, as GData does
    rig->data->m_strOsSph = QStringLiteral("5.0");
    rig->startThreads();
    ASSERT_TRUE(
        ThreadRig::waitFor([&] { return rig->state() == CaptureState::Recording; }, kPassMs));
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig->state() == CaptureState::Idle; }, kPassMs));

    // Room for the headers and a few frames only.
    SmallDisk disk("/tmp", 16 * kPage);
    ASSERT_EQ(disk.error(), "") << "mount refused: " << disk.error();
    ASSERT_TRUE(rig->startRecording());
    ASSERT_TRUE(ThreadRig::waitFor([&] { return rig->counter.video == 1; }, kPassMs));
    EXPECT_EQ(rig->state(), CaptureState::Finished);
    EXPECT_GT(rig->data->m_nRecordingFaults, 0);
    EXPECT_EQ(rig->data->uploadAVIFile(), 0);
    EXPECT_EQ(rig->data->m_strPhotoResult, "Video Recording Failed!");
    EXPECT_EQ(rig->data->m_strOsSph, "5.0");

    // No room at all: the file does not open ("Vedio File Open Failed!").
    rig->data->m_nCaptureState = static_cast<int>(CaptureState::Aiming);
    testroot::removeFile("/tmp/pupil_video.avi"); // truncating it would free its room
    disk.fill();
    EXPECT_EQ(rig->data->AVIFileOpen(), 0);
    disk.empty();
    rig->data->m_nCaptureState = static_cast<int>(CaptureState::Idle);
}

TEST(FullAppDir, AFirmwareImageThatDoesNotFitLeavesTheOldOne)
{
    SKIP_WITHOUT_MOUNTS();
    QTemporaryDir served;
    testing_support::StandIn server(QStringLiteral("update_server.py"),
                                    {"--dir", served.path(), "--make-release", "v9.0"});
    // The program's directory holds less than the 64 KiB image.
    SmallDisk disk("/app", 8 * kPage);
    ASSERT_EQ(disk.error(), "") << "mount refused: " << disk.error();
    testing_support::writeDeployIni(
        QStringLiteral("[update]\nhost=127.0.0.1:%1\n").arg(server.port()).toUtf8());
    testroot::writeFile("/app/vornak.new", "an image proved earlier");
    GData d;
    ASSERT_EQ(d.versionCheck(), VersionCheckResult::NewVersion);
    EXPECT_EQ(d.versionDownlod(), 0);
    EXPECT_EQ(testroot::readFile("/app/vornak.new"), "an image proved earlier");
    // What did fit is not kept: the settings and history beside the program
    // can still be saved.
    EXPECT_FALSE(testroot::exists("/app/vornak.tmp"));
    CamCfg cfg;
    cfg.appDir = QStringLiteral("/app");
    cfg.resetDefaultCFG();
    cfg.dogenCurrentCFG();
    EXPECT_EQ(cfg.saveCFG2File(), "1");
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread exists: a thread shares the file-system context that
    // unshare must give this process alone.
    g_noMounts = enterOwnMountNamespace();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

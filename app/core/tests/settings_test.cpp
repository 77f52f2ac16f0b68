// Settings line, calibration file, restart budget and their start-up use.
#include "core/calibrationdata.h"
#include "core/camcfg.h"
#include "core/gdata.h"
#include "core/messagehandler.h"
#include "core/settingsdefaults.h"

#include "testroot.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace {

// Runs the settings line, the calibration file and the camera restart budget through GData and
// CamCfg, using files under the test root. The fixture starts without the CAMCFG directory or a
// budget file. A test that needs a given file writes it first and then calls loadSettings(), which
// repeats the program's start-up. To save, a test changes the CamCfg fields, builds the line with
// dogenCurrentCFG() and writes it with saveCFG2File(), in that order. The last tests cover message
// lines and Unicode escapes.
const std::string kConfig = "/app/CAMCFG/config.txt";
const std::string kCalibration = "/app/CAMCFG/sensor_calibration.txt";

// The eighteen defaults; position 6 names the analysis host of the build.
std::string defaultLine(const std::string& first = "225|1")
{
    // Positions count from 0: the first argument fills 0 and 1, and the empty one is 12, the
    // printer.
    return first + "|50|5|5|1920*1080|" + settingsDefault(6).toStdString() +
           "|0|-1|-1|0|0||0|0|0|0|Please Input Email";
}

// Writes beyond a few bytes fail while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default a write past the limit ends the process with SIGXFSZ. Ignored, the signal
        // leaves the write to fail with an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lim = m_old;
        // The soft limit alone is lowered. The hard one stays, so the destructor may raise the
        // soft limit again without privileges.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testroot::removeFile("/app/CAMCFG");
        testroot::removeFile("/tmp/camera.txt");
        // For tests that never call loadSettings(): the calibration calls need appDir to find
        // their file.
        data.m_pCamCfg = new CamCfg;
        data.m_pCamCfg->appDir = "/app";
    }
    // The start-up of the settings, as the program runs it.
    void loadSettings()
    {
        // The fixture's object is dropped so that the start-up has to make its own and find appDir
        // itself.
        delete data.m_pCamCfg;
        data.m_pCamCfg = nullptr;
        data.InitCommonAndConfig();
        ASSERT_EQ(data.m_pCamCfg->appDir, "/app");
        ASSERT_NE(data.m_pCommon, nullptr);
    }
    GData data;
};

TEST_F(SettingsTest, FirstStartWritesTheDefaults)
{
    loadSettings();
    EXPECT_TRUE(settingsDefault(6).endsWith(":15000"));
    EXPECT_EQ(testroot::readFile(kConfig), defaultLine());
    EXPECT_EQ(data.m_nLedLoop, 5);
    EXPECT_EQ(data.m_nReferralCriterion, 0);
    EXPECT_EQ(data.m_nScreenOffMinutes, -1);
    EXPECT_EQ(data.m_nShutdownMinutes, -1);
    EXPECT_EQ(data.m_strTimeZone, "0");
    EXPECT_EQ(data.m_nBrightness, 225);
    EXPECT_EQ(data.m_nSharpness, 1);
    EXPECT_EQ(data.m_nDistanceOffset, 0);
    EXPECT_EQ(data.m_nPitchOffset, 0);
}

TEST_F(SettingsTest, MissingPositionsTakeDefaultsAndAreWrittenBack)
{
    testroot::writeFile(kConfig, "300|2");
    loadSettings();
    EXPECT_EQ(data.m_nExposure, 300);
    EXPECT_EQ(data.m_nGain, 2);
    // The two given values stay and the other sixteen are filled in, in the file as well as in
    // memory.
    EXPECT_EQ(testroot::readFile(kConfig), defaultLine("300|2"));
}

TEST_F(SettingsTest, ExtraPositionsAreKeptUntilTheNextSave)
{
    const std::string twenty = defaultLine() + "|x|y";
    testroot::writeFile(kConfig, twenty);
    loadSettings();
    EXPECT_EQ(data.m_pCamCfg->email, "Please Input Email");
    EXPECT_EQ(testroot::readFile(kConfig), twenty);
    // The line is built anew from the known fields, so the two extra positions are gone after the
    // save.
    data.m_pCamCfg->dogenCurrentCFG();
    EXPECT_EQ(data.m_pCamCfg->saveCFG2File(), "1");
    EXPECT_EQ(testroot::readFile(kConfig), defaultLine());
}

TEST_F(SettingsTest, ValuesAreTakenAsTheyStand)
{
    // Empty positions, letters in a number, blanks and a line end, a NUL.
    testroot::writeFile(kConfig,
                        std::string("225|1|50|abc|5|1920*1080|h:1| 5.5|||0|0||2|0|0|0|a@b\n") +
                            '\0' + "junk");
    loadSettings();
    CamCfg* cfg = data.m_pCamCfg;
    EXPECT_EQ(cfg->clockScreen, "");
    // An empty position is a value, not a missing one: it reads as 0 and does not take the default
    // of -1. Letters in a number give 0 too, and the 2 at position 13 counts as true.
    EXPECT_EQ(data.m_nScreenOffMinutes, 0);
    EXPECT_EQ(data.m_nLedLoop, 0);
    EXPECT_TRUE(data.m_bAutoStart);
    EXPECT_EQ(cfg->printerID, "");
    EXPECT_EQ(cfg->timeZone, " 5.5");
    // Reading stops at the NUL, so "junk" is lost, while the line end before it stays part of the
    // last value.
    EXPECT_EQ(cfg->email, "a@b\n");
}

TEST_F(SettingsTest, TypedSeparatorNeverShiftsLaterSettings)
{
    loadSettings();
    CamCfg* cfg = data.m_pCamCfg;
    // Written as typed, the bar would split this value in two and autoStart would read back as
    // "nter". The bar is dropped when the line is built.
    cfg->printerID = "pri|nter";
    cfg->email = "a|b@c";
    cfg->dogenCurrentCFG();
    ASSERT_EQ(cfg->saveCFG2File(), "1");
    // A second object reads the file, so the checks rest on what was written and not on the fields
    // set above.
    CamCfg again;
    again.appDir = "/app";
    again.currentCFG = again.readCFG4File();
    EXPECT_EQ(again.parseCurrentCFG(), "");
    EXPECT_EQ(again.printerID, "printer");
    EXPECT_EQ(again.autoStart, "0");
    EXPECT_EQ(again.email, "ab@c");
}

TEST_F(SettingsTest, FailedSaveKeepsTheOldFile)
{
    loadSettings();
    CamCfg* cfg = data.m_pCamCfg;
    cfg->email = std::string(200, 'm').c_str();
    cfg->dogenCurrentCFG();
    {
        // The block ends the limit before the file is read and later tests write. Sixteen bytes
        // are far fewer than the line with its 200-letter address.
        const FileSizeLimit limit(16);
        EXPECT_EQ(cfg->saveCFG2File(), "0");
    }
    EXPECT_EQ(testroot::readFile(kConfig), defaultLine());
}

struct stat statOf(const std::string& devicePath)
{
    struct stat st {};
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. On failure
    // the caller gets a zeroed struct.
    EXPECT_EQ(::stat(testroot::host(devicePath).c_str(), &st), 0) << devicePath;
    return st;
}

// The save replaces the file through a temporary: what it replaces keeps its
// mode and owner, a file made afresh is 0644.
TEST_F(SettingsTest, SavedFileKeepsItsModeAndOwner)
{
    loadSettings();
    EXPECT_EQ(statOf(kConfig).st_mode & 07777, 0644U);
    const bool root = ::geteuid() == 0; // only root can hand a file to another owner
    for (const mode_t mode : {0600U, 0640U, 0755U}) {
        const std::string path = testroot::host(kConfig);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        if (root) {
            ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
        }
        // The mode in octal, such as "600", serves as new content for each round. Finding it in
        // the last position proves that the file was really replaced before its mode is judged.
        data.m_pCamCfg->email = QString::number(mode, 8);
        data.m_pCamCfg->dogenCurrentCFG();
        ASSERT_EQ(data.m_pCamCfg->saveCFG2File(), "1");
        const std::string text = testroot::readFile(kConfig);
        ASSERT_EQ(text.substr(text.rfind('|')), "|" + data.m_pCamCfg->email.toStdString());
        const struct stat st = statOf(kConfig);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        if (root) {
            EXPECT_EQ(st.st_uid, 4321U);
            EXPECT_EQ(st.st_gid, 4322U);
        }
    }
}

TEST_F(SettingsTest, CalibrationFileOverridesTheSettings)
{
    // Blanks and line ends around the numbers are ignored. Distance comes first, then pitch.
    testroot::writeFile(kCalibration, "  12,-3\n ");
    loadSettings();
    EXPECT_EQ(data.m_nDistanceOffset, 12);
    EXPECT_EQ(data.m_nPitchOffset, -3);
    EXPECT_EQ(data.m_pCamCfg->paramDistance, "12");
    EXPECT_EQ(data.m_pCamCfg->paramPitch, "-3");
    EXPECT_EQ(testroot::readFile(kConfig), defaultLine()); // not written here
}

TEST_F(SettingsTest, WithoutCalibrationFileTheSettingsGiveTheOffsets)
{
    testroot::writeFile(kConfig,
                        "225|1|50|5|5|1920*1080|h:1|0|-1|-1|0|0||0|4|-30|0|Please Input Email");
    // The semicolon makes this file unreadable as a calibration, so the settings apply. They hold
    // pitch at position 14 and distance at 15, the reverse of the calibration file's order.
    testroot::writeFile(kCalibration, "12;3");
    loadSettings();
    EXPECT_EQ(data.m_nPitchOffset, 4);
    EXPECT_EQ(data.m_nDistanceOffset, -30);
}

TEST(CalibrationFormat, ParsesTwoParts)
{
    struct Case {
        const char* text;
        bool ok;
        int distance;
        int pitch;
    };
    const Case cases[] = {
        {" 12,-3\n", true, 12, -3}, {",5", true, 0, 5},       {"12;3", false, 99, 99},
        {"12,", true, 12, 0},       {"1,2,3", false, 99, 99}, {"", false, 99, 99},
    };
    for (const Case& c : cases) {
        sensor_calibrate_data_t d;
        // 99 appears in none of the texts, so it shows that a refused text leaves the struct
        // untouched, whereas an empty part of an accepted one becomes 0.
        d.distanceOffset = 99;
        d.pitchOffset = 99;
        EXPECT_EQ(parseCalibration(c.text, d), c.ok) << c.text;
        EXPECT_EQ(d.distanceOffset, c.distance) << c.text;
        EXPECT_EQ(d.pitchOffset, c.pitch) << c.text;
    }
}

TEST_F(SettingsTest, CalibrationIsWrittenAsOneLine)
{
    loadSettings();
    EXPECT_TRUE(data.setSensorCalibrationData({7, -2}));
    EXPECT_EQ(testroot::readFile(kCalibration), "7,-2\n");
    data.m_nDistanceOffset = 8;
    data.m_nPitchOffset = 1;
    // Writes the offsets now in GData, 8 and 1, over the 7 and -2 saved before.
    EXPECT_TRUE(data.backupSensorCalibrationData());
    sensor_calibrate_data_t back;
    EXPECT_TRUE(data.getSensorCalibrationData(back));
    EXPECT_EQ(back.distanceOffset, 8);
    EXPECT_EQ(back.pitchOffset, 1);
}

TEST_F(SettingsTest, MissingCalibrationReadsAsZero)
{
    // Starts from 5 to show that a failed read sets both offsets to zero, unlike
    // parseCalibration(), which leaves them alone.
    sensor_calibrate_data_t d{5, 5};
    EXPECT_FALSE(data.getSensorCalibrationData(d));
    EXPECT_EQ(d.distanceOffset, 0);
    EXPECT_EQ(d.pitchOffset, 0);
    // Without CAMCFG the file cannot be written.
    EXPECT_FALSE(data.setSensorCalibrationData({1, 1}));
}

TEST_F(SettingsTest, RestartBudget)
{
    // Two is the answer for a missing file and for text that is no number. A number in the file is
    // taken as it is, even above two.
    EXPECT_EQ(data.getCameraRetryCount(), 2);
    EXPECT_TRUE(data.setCameraRetryCount(1));
    EXPECT_EQ(testroot::readFile("/tmp/camera.txt"), "1");
    EXPECT_EQ(data.getCameraRetryCount(), 1);
    testroot::writeFile("/tmp/camera.txt", " 3 \n");
    EXPECT_EQ(data.getCameraRetryCount(), 3);
    testroot::writeFile("/tmp/camera.txt", "three");
    EXPECT_EQ(data.getCameraRetryCount(), 2);
}

TEST(MessageHandler, LinesByType)
{
    // The text is not used as a format, so "%s" comes through unchanged.
    EXPECT_EQ(messageLine(QtDebugMsg, "plain %s text"), "plain %s text\n");
    EXPECT_EQ(messageLine(QtWarningMsg, "w"), "Warning: w\n");
    EXPECT_EQ(messageLine(QtCriticalMsg, "c"), "Critical: c\n");
    EXPECT_EQ(messageLine(QtFatalMsg, "f"), "Fatal: f\n");
    EXPECT_EQ(messageLine(QtInfoMsg, "i"), "");
    // A fatal message ends the process, so the death test runs it in a child and matches what that
    // writes to standard error.
    EXPECT_DEATH(myMessageOutput(QtFatalMsg, QMessageLogContext(), "the end"), "Fatal: the end");
}

TEST(Unicode2Txt, KeepsFourDigitParts)
{
    EXPECT_EQ(GData::Unicode2Txt("\\u4f60\\u597dx\\u41"), QString::fromUtf8("你"));
    EXPECT_EQ(GData::Unicode2Txt("\\u0041\\u0042"), "AB");
}

} // namespace

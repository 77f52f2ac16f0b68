// The screener under a wall clock that is wrong or steps. One screener in
// this process on the simulated board, as in the other rig tests, but the
// process runs under libfaketime: its wall clock (and that of every program
// it starts) is the real one plus an offset read from a file at every call,
// so a test steps the clock under the running program by writing the file.
// The monotonic clock is left as it is (FAKETIME_DONT_FAKE_MONOTONIC), as a
// real clock step leaves it. The process's time zone is Asia/Kolkata, far
// from the device's time-zone setting. The time stand-in answers 1970 until
// the first test mends it; the tests run in the order written.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include <dlfcn.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include "core/gdata.h"
#include "core/monotonicclock.h"
#include "core/referralrules.h"
#include "screeningrig.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr int kNever = -1;
// Long enough for a few ticks of a loaded machine.
constexpr int kTickWaitMs = 30000;
constexpr int64_t kDay = 24 * 3600;
constexpr int64_t kThreeHours = 3 * 3600;
const char* const kZone = "Asia/Kolkata"; // UTC+5:30
const QString kSetting = QStringLiteral("-8");
constexpr int64_t kSettingSeconds = -8 * 3600;
const QString kSntp = QStringLiteral("sntp_server.py");

// Trace lines of the program, counted as they pass.
std::atomic<int> g_timeExchanges{0};
std::atomic<int> g_versionChecks{0};
QtMessageHandler g_previousHandler = nullptr;

void countTrace(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text == QLatin1String("updateTimeFromeWeb")) {
        ++g_timeExchanges;
    } else if (text.startsWith(QLatin1String("versionFile:"))) {
        ++g_versionChecks;
    }
    if (g_previousHandler != nullptr) {
        g_previousHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    }
}

// The offset of the faked wall clock from the real one.
int64_t g_offset = 0;

void stepClockTo(int64_t offsetSeconds)
{
    QSaveFile f(QString::fromLocal8Bit(qgetenv("FAKETIME_TIMESTAMP_FILE")));
    const QByteArray text =
        (offsetSeconds < 0 ? QByteArray() : QByteArray("+")) + QByteArray::number(offsetSeconds);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text + '\n') > 0 && f.commit());
    g_offset = offsetSeconds;
}

// The device's local time as its status bar shows it.
QString localNow()
{
    return QDateTime::currentDateTimeUtc()
        .addSecs(kSettingSeconds)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QString statusTime()
{
    return rig::widget<QLabel>("labelTime")->text();
}

bool statusShowsLocalNow()
{
    return statusTime() == localNow();
}

int eventCount(const QString& event)
{
    return static_cast<int>(rig::boardEvents().count(event));
}

void setIdleMinutes(int screenOff, int shutdown)
{
    g_pData->m_nScreenOffMinutes = screenOff;
    g_pData->m_nShutdownMinutes = shutdown;
}

// A touch the idle time counts, on a widget that does nothing with it.
void touch()
{
    rig::tap("labelTime");
}

bool poweredOffSince(int poweroffs)
{
    return eventCount(QStringLiteral("poweroff")) > poweroffs;
}

void fillSubject()
{
    ASSERT_TRUE(rig::waitFor([] { return rig::pageIndex("stackedWidgetBase") == 1; }, 30000));
    rig::widget<QLineEdit>("editName")->setText(QStringLiteral("Ravi Menon"));
    rig::widget<QLineEdit>("editDate")->setText(QStringLiteral("2019-03-15"));
}

// Presses the middle button of every box that opens until stopped.
void answerEveryBox(const bool& stop)
{
    rig::expectPopup("MsgDialog", [&stop](QWidget* box) {
        rig::pressMsgButton(box, "buttonMiddle1");
        return stop;
    });
}

TEST(Clock, AnAnswerOf1970LeavesTheClockUnset)
{
    // The second exchange begins only after the first one has ended
    // without setting the clock.
    ASSERT_TRUE(rig::waitFor([] { return g_timeExchanges >= 2 || g_pData->m_bTimeSynced; }, 30000));
    EXPECT_FALSE(g_pData->m_bTimeSynced);
    EXPECT_TRUE(rig::boardEvents().filter(QStringLiteral("clock")).isEmpty())
        << rig::boardEvents().join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(statusTime(), QString());

    // Screening is refused as without an answer.
    fillSubject();
    QString said;
    rig::expectPopup("MsgDialog", [&said](QWidget* box) {
        said = rig::msgText(box);
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
    rig::tap("buttonCamera");
    ASSERT_TRUE(rig::waitFor([&said] { return !said.isEmpty(); }));
    EXPECT_EQ(said, QStringLiteral("Error|Network is not ready!"));
    EXPECT_EQ(rig::pageIndex("stackedWidgetBase"), 1);

    // A server with the time sets the clock.
    rig::setServerFault(kSntp, {});
    ASSERT_TRUE(rig::waitFor([] { return g_pData->m_bTimeSynced.load(); }, 30000));
    const QStringList clock = rig::boardEvents().filter(QStringLiteral("clock "));
    ASSERT_EQ(clock.size(), 1);
    EXPECT_NEAR(clock[0].mid(6).toDouble(), static_cast<double>(QDateTime::currentSecsSinceEpoch()),
                30.0);
}

TEST(Clock, LocalTimeIsUtcPlusTheSettingWhateverTheProcesssZone)
{
    ASSERT_STREQ(std::getenv("TZ"), kZone);
    ASSERT_TRUE(g_pData->m_bTimeSynced);
    setIdleMinutes(kNever, kNever);
    g_pData->m_strTimeZone = kSetting;
    // The status bar refreshes every 1.4 s; a minute may turn meanwhile.
    EXPECT_TRUE(rig::waitFor(statusShowsLocalNow, kTickWaitMs)) << statusTime().toStdString();

    // The record carries the same time.
    const QString before = localNow();
    ASSERT_EQ(g_pData->saveTestResult(), 1);
    const QString after = localNow();
    const QStringList lines = rig::readBoardText(QStringLiteral("/app/CAMCFG/result.txt"))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QString testTime =
        lines.last().section(QLatin1Char('|'), 1).section(QLatin1Char(','), 0, 0);
    EXPECT_TRUE(testTime == before || testTime == after) << testTime.toStdString();

    // The age is counted to the UTC date. Late in the UTC day the zone's
    // date is the next one: the clock is stepped there (19:00 UTC) when it
    // is not.
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    int64_t toEvening = utc.secsTo(QDateTime(utc.date(), QTime(19, 0), Qt::UTC));
    if (utc.time() >= QTime(19, 0) && utc.time() < QTime(23, 30)) {
        toEvening = 0;
    } else if (toEvening < 0) {
        toEvening += kDay;
    }
    stepClockTo(g_offset + toEvening);
    const QDate utcDate = QDateTime::currentDateTimeUtc().date();
    const QDate zoneDate = QDate::currentDate();
    ASSERT_EQ(zoneDate, utcDate.addDays(1)) << "the clock did not step to the UTC evening";
    // A birthday whose age in months differs between the two dates.
    QDate birthday = utcDate.addYears(-2);
    for (int day = 0; day < 62 && monthsOfAge(birthday, utcDate) == monthsOfAge(birthday, zoneDate);
         ++day) {
        birthday = birthday.addDays(1);
    }
    ASSERT_NE(monthsOfAge(birthday, utcDate), monthsOfAge(birthday, zoneDate));
    g_pData->m_dateBirthday = birthday;
    EXPECT_EQ(g_pData->getMonthofAge(), monthsOfAge(birthday, utcDate))
        << "born " << birthday.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(rig::waitFor(statusShowsLocalNow, kTickWaitMs)) << statusTime().toStdString();
    stepClockTo(0);
}

TEST(Clock, AStepForwardOfADayNeitherBlanksNorPowersOff)
{
    setIdleMinutes(1, 5);
    touch();
    const int poweroffs = eventCount(QStringLiteral("poweroff"));
    const int screenOffs = eventCount(QStringLiteral("disp off"));
    const int64_t monoBefore = monotonic::nowMs();
    const QString today = localNow();
    stepClockTo(g_offset + kDay);
    ASSERT_NE(localNow(), today) << "the wall clock did not step";
    // The status bar shows the new day once a tick has run after the step,
    // and the idle test runs before it in every tick.
    EXPECT_TRUE(rig::waitFor(statusShowsLocalNow, kTickWaitMs)) << statusTime().toStdString();
    EXPECT_EQ(eventCount(QStringLiteral("poweroff")), poweroffs);
    EXPECT_EQ(eventCount(QStringLiteral("disp off")), screenOffs);
    EXPECT_EQ(g_pData->m_nScreenOn, 1);
    EXPECT_LT(monotonic::nowMs() - monoBefore, 60000) << "the monotonic clock stepped too";

    // The idle time still counts from the touch.
    setIdleMinutes(kNever, 0);
    EXPECT_TRUE(rig::waitFor([poweroffs] { return poweredOffSince(poweroffs); }, kTickWaitMs));
    setIdleMinutes(kNever, kNever);
}

TEST(Clock, AStepBackHoldsNeitherPowerOffNorTheVersionCheckOff)
{
    setIdleMinutes(kNever, kNever);
    // The rig has no update server: every check fails and the next one is
    // due five seconds later.
    ASSERT_TRUE(rig::waitFor([] { return g_versionChecks > 0; }, 30000));
    touch();
    stepClockTo(g_offset - kThreeHours);
    const int checks = g_versionChecks;
    EXPECT_TRUE(rig::waitFor([checks] { return g_versionChecks > checks; }, 30000))
        << "no version check after the step";

    const int poweroffs = eventCount(QStringLiteral("poweroff"));
    setIdleMinutes(kNever, 0);
    EXPECT_TRUE(rig::waitFor([poweroffs] { return poweredOffSince(poweroffs); }, kTickWaitMs))
        << "no power-off after the step";
    setIdleMinutes(kNever, kNever);
}

TEST(Clock, AStepBackDuringARecordingWithAStalledCameraEndsItsWindow)
{
    setIdleMinutes(kNever, kNever);
    stepClockTo(0);
    // The camera's restart budget is spent: a stall ends nothing but frames.
    QFile budget(rig::boardFile(QStringLiteral("/tmp/camera.txt")));
    ASSERT_TRUE(budget.open(QIODevice::WriteOnly | QIODevice::Truncate));
    budget.write("0");
    budget.close();

    rig::tap("buttonHome");
    fillSubject();
    rig::tap("buttonCamera");
    ASSERT_TRUE(rig::onCameraPage());
    ASSERT_TRUE(rig::waitFor(rig::aimed));
    bool stopAnswering = false;
    answerEveryBox(stopAnswering);
    // The recording pass has begun once it has noted its start time.
    g_pData->m_nRecordStartTime = 0;
    rig::tap("buttonPhoto");
    ASSERT_TRUE(rig::waitFor([] { return g_pData->m_nRecordStartTime != 0; }));
    ASSERT_EQ(rig::captureState(), CaptureState::Recording);
    rig::writeSteering(QStringLiteral("faults"), "camera-stall\n");
    stepClockTo(-kThreeHours);

    // The window ends five seconds after the start, whatever the wall
    // clock did; the operator can leave the camera page again.
    EXPECT_TRUE(rig::waitFor([] { return rig::captureState() != CaptureState::Recording; }, 30000))
        << "still recording";
    EXPECT_TRUE(rig::waitFor(
        [] { return rig::widget<QPushButton>("buttonCameraReturn")->isEnabled(); }, 60000))
        << "the return button stays disabled";
    rig::removeSteering(QStringLiteral("faults"));
    stopAnswering = true;
    if (rig::onCameraPage()) {
        rig::tap("buttonCameraReturn");
    }
    EXPECT_EQ(rig::pageIndex("stackedWidgetBase"), 1);
    rig::allPopupsSeen();
    stepClockTo(0);
}

// Runs this program again under libfaketime, in the far time zone, with a
// clock offset file of its own.
[[noreturn]] void restartUnderFakedClock(char** argv)
{
    char dir[] = "/tmp/vornak-clock-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const std::string offsetFile = std::string(dir) + "/offset";
    if (FILE* f = std::fopen(offsetFile.c_str(), "w")) {
        std::fputs("+0\n", f);
        std::fclose(f);
    }
    std::string preload = VORNAK_LIBFAKETIME;
    if (const char* more = std::getenv("LD_PRELOAD"); more != nullptr && *more != '\0') {
        preload += std::string(":") + more;
    }
    // A sanitizer runtime that is not the first library loaded is still the
    // one that checks: libfaketime only wraps the clock calls.
    std::string asan = "verify_asan_link_order=0";
    if (const char* more = std::getenv("ASAN_OPTIONS"); more != nullptr && *more != '\0') {
        asan = std::string(more) + ":" + asan;
    }
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    setenv("FAKETIME_TIMESTAMP_FILE", offsetFile.c_str(), 1);
    setenv("FAKETIME_NO_CACHE", "1", 1);
    setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
    setenv("TZ", kZone, 1);
    execv("/proc/self/exe", argv);
    std::perror("execv");
    std::exit(1);
}

// libfaketime shares its clock with the programs this one starts through a
// semaphore and a shared memory object named for this process; it removes
// them only at a regular exit, which the rig's exit skips. Left behind, they
// would fail a later process under libfaketime that gets the same id.
void forgetFakedClock()
{
    const QStringList names = QString::fromLocal8Bit(qgetenv("FAKETIME_SHARED"))
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (names.size() == 2) {
        sem_unlink(names[0].toLocal8Bit().constData());
        shm_unlink(names[1].toLocal8Bit().constData());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("FAKETIME_TIMESTAMP_FILE")) {
        restartUnderFakedClock(argv);
    }
    if (dlopen(VORNAK_LIBFAKETIME, RTLD_NOW | RTLD_NOLOAD) == nullptr) {
        std::fprintf(stderr, "libfaketime is not loaded\n");
        return 1;
    }
    g_previousHandler = qInstallMessageHandler(countTrace);
    rig::start(argc, argv, {{kSntp, QByteArrayLiteral("1970")}});
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    rig::stop();
    forgetFakedClock();
    const QString offsetFile = QString::fromLocal8Bit(qgetenv("FAKETIME_TIMESTAMP_FILE"));
    QDir(offsetFile.section(QLatin1Char('/'), 0, -2)).removeRecursively();
    rig::endProcess(rc);
}

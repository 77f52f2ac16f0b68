// DeviceThread's passes: only while idle, the Wi-Fi refresh on request and
// its announcement, the steps in their order.
#include "core/devicesteps.h"
#include "core/devicethread.h"
#include "core/gdata.h"

#include "testroot.h"

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A list that shares no data with the one the other thread keeps growing, so
// that only the lock orders the two threads' use of it.
QStringList deepCopy(const QStringList& list)
{
    QStringList copy = list;
    copy.detach();
    return copy;
}

// Records the steps it is asked for.
class RecordingSteps : public DeviceSteps {
public:
    explicit RecordingSteps(QString wifiText) : m_wifiText(std::move(wifiText)) {}
    QString refreshWifi() override
    {
        record("wifi");
        return m_wifiText;
    }
    void refreshRssi() override { record("rssi"); }
    void syncTime() override { record("time"); }
    void checkVersion() override { record("version"); }

    QStringList calls() const
    {
        const QMutexLocker guard(&m_lock);
        return deepCopy(m_calls);
    }

private:
    void record(const char* step)
    {
        const QMutexLocker guard(&m_lock);
        m_calls << step;
    }
    QString m_wifiText;
    mutable QMutex m_lock;
    QStringList m_calls;
};

// The texts the thread announces. The signal is emitted on the thread's own
// side and read on the test's, so the list is guarded (a QSignalSpy is not).
class Announcements {
public:
    void add(const QString& text)
    {
        const QMutexLocker guard(&m_lock);
        m_texts << text;
    }
    QStringList texts() const
    {
        const QMutexLocker guard(&m_lock);
        return deepCopy(m_texts);
    }

private:
    mutable QMutex m_lock;
    QStringList m_texts;
};

class DeviceThreadTest : public ::testing::Test {
protected:
    void SetUp() override { g_pData = &data; }
    void TearDown() override
    {
        if (thread) {
            thread->requestInterruption();
            thread->wait();
        }
        g_pData = nullptr;
    }
    RecordingSteps* start(const QString& wifiText)
    {
        auto steps = std::make_unique<RecordingSteps>(wifiText);
        RecordingSteps* seen = steps.get();
        thread = std::make_unique<DeviceThread>(std::move(steps));
        QObject::connect(
            thread.get(), &DeviceThread::device_thread_signal, thread.get(),
            [this](const QString& text) { announced.add(text); }, Qt::DirectConnection);
        thread->start();
        return seen;
    }
    GData data;
    std::unique_ptr<DeviceThread> thread;
    Announcements announced;
};

TEST_F(DeviceThreadTest, IdlePassRunsTheStepsInOrder)
{
    RecordingSteps* steps = start("scan,status,list");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps->calls().size() >= 3; }, 5000));
    EXPECT_EQ(steps->calls().mid(0, 3), QStringList({"rssi", "time", "version"}));
    EXPECT_TRUE(announced.texts().isEmpty());
}

TEST_F(DeviceThreadTest, RequestedRefreshIsAnnouncedOnce)
{
    data.m_bWifiRefresh = true;
    RecordingSteps* steps = start("scan,status,list");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.texts().isEmpty(); }, 5000));
    EXPECT_EQ(announced.texts().at(0), "scan,status,list");
    EXPECT_FALSE(data.m_bWifiRefresh);
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps->calls().size() >= 4; }, 5000));
    EXPECT_EQ(steps->calls().mid(0, 4), QStringList({"wifi", "rssi", "time", "version"}));
    EXPECT_EQ(steps->calls().count("wifi"), 1);
}

TEST_F(DeviceThreadTest, EmptyListsAreNotAnnounced)
{
    data.m_bWifiRefresh = true;
    RecordingSteps* steps = start("");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps->calls().size() >= 4; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(announced.texts().isEmpty());
}

TEST_F(DeviceThreadTest, NoNetworkWorkWhileCapturing)
{
    for (CaptureState s : {CaptureState::Aiming, CaptureState::Recording, CaptureState::Finished}) {
        data.m_nCaptureState = static_cast<int>(s);
        data.m_bWifiRefresh = true;
        RecordingSteps* steps = start("x");
        QTest::qWait(300); // three of its 100 ms polls
        EXPECT_TRUE(steps->calls().isEmpty());
        EXPECT_TRUE(data.m_bWifiRefresh);
        thread->requestInterruption();
        thread->wait();
    }
    data.m_nCaptureState = static_cast<int>(CaptureState::Idle);
    RecordingSteps* steps = start("x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !steps->calls().isEmpty(); }, 5000));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

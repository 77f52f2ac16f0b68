// The real main window when the recording file fails in the middle of a
// recording: the operator sees the error, the camera page stays up for the
// next try, nothing reaches the history or the analysis server, and the next
// recording gives a result as usual. Then a full disk under CAMCFG (a tmpfs
// in this program's own mount namespace): the result is shown with "Save
// File Error" and the history stays as it was.
#include "mountns.h"

#include "screeningrig.h"

#include "core/capturestate.h"
#include "core/gdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kScreeningMs = 60000;
constexpr int kPage = 4096;

std::string g_noMounts; // why mounting is not possible, "" when it is

// A history of whole records that ends on a page boundary, so that the next
// record needs a page of its own.
QByteArray historyOfOnePage()
{
    const QByteArray tail = ",Male,2018-01-01|2024-01-01 10:00,0,0,0,0,0,0,60,Pass\n";
    const QByteArray head = "Pad ";
    return head + QByteArray(kPage - head.size() - tail.size(), 'x') + tail;
}

void fillDisk(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir + "/filler").constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray block(kPage, 'f');
    while (::write(fd, block.constData(), kPage) > 0) {
    }
    ASSERT_EQ(errno, ENOSPC);
    ::close(fd);
}

QStringList historyLines()
{
    return rig::readBoardText(QStringLiteral("/app/CAMCFG/result.txt"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

qint64 recordingBytes()
{
    return QFileInfo(rig::boardFile(QStringLiteral("/tmp/pupil_video.avi"))).size();
}

TEST(WindowFaults, ARecordingThatCannotBeWrittenShowsTheErrorAndStoresNothing)
{
    ASSERT_TRUE(rig::waitFor([] { return rig::pageIndex("stackedWidgetBase") == 1; }));
    rig::expectPopup("KeypadDlg", [](QWidget* keypad) {
        rig::typeOnKeypad(keypad, QStringLiteral("Ida Holm"));
        return true;
    });
    rig::tap("editName");
    rig::expectPopup("NumKeypadDlg", [](QWidget* keypad) {
        rig::typeOnNumKeypad(keypad, QStringLiteral("20180704"));
        return true;
    });
    rig::tap("editDate");
    ASSERT_TRUE(rig::allPopupsSeen());
    ASSERT_TRUE(rig::waitFor([] { return g_pData->m_bTimeSynced.load(); }, 30000));
    const int historyBefore = static_cast<int>(historyLines().size());
    const int uploadsBefore = static_cast<int>(rig::analysisRecords().size());

    rig::tap("buttonCamera");
    ASSERT_TRUE(rig::onCameraPage());
    ASSERT_TRUE(rig::waitFor(rig::aimed));
    QString seen;
    rig::expectPopup("MsgDialog", [&seen](QWidget* box) {
        seen = rig::msgText(box);
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
    rig::tap("buttonPhoto");
    ASSERT_EQ(rig::captureState(), CaptureState::Recording);
    // The disk fills once the first frames are in the file.
    const qint64 headers = recordingBytes();
    ASSERT_TRUE(rig::waitFor([headers] { return recordingBytes() > headers; }));
    rig::writeSteering(QStringLiteral("faults"), "avi-write\n");
    ASSERT_TRUE(rig::waitFor([&seen] { return !seen.isEmpty(); }, kScreeningMs));
    rig::removeSteering(QStringLiteral("faults"));

    EXPECT_EQ(seen, QStringLiteral("Error|Video Recording Failed!"));
    EXPECT_TRUE(rig::onCameraPage());
    EXPECT_EQ(rig::captureState(), CaptureState::Aiming);
    EXPECT_TRUE(rig::widget<QWidget>("buttonPhoto")->isEnabled());
    EXPECT_EQ(historyLines().size(), historyBefore);
    EXPECT_EQ(rig::analysisRecords().size(), uploadsBefore);

    // The next recording is whole and gives its result.
    QString after;
    rig::expectPopup("MsgDialog", [&after](QWidget* box) {
        if (rig::msgText(box).contains(QLatin1String("please wait"))) {
            return false;
        }
        after = rig::msgText(box);
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
    // Aimed again, and the room dark again once the driver's LED loops of the
    // cut recording have run out.
    ASSERT_TRUE(rig::waitFor([] { return rig::aimed() && g_pData->m_nBrightness < 20; }));
    rig::tap("buttonPhoto");
    ASSERT_TRUE(rig::waitFor([] { return rig::visible("labelResultPass"); }, kScreeningMs))
        << "state " << static_cast<int>(rig::captureState()) << ", box: " << after.toStdString();
    EXPECT_EQ(rig::analysisRecords().size(), uploadsBefore + 1);
    ASSERT_EQ(historyLines().size(), historyBefore + 1);
    EXPECT_TRUE(historyLines().last().startsWith(QStringLiteral("Ida Holm,")));
    // The report mail's box closes this screening.
    EXPECT_TRUE(rig::waitFor([&after] { return !after.isEmpty(); }, 30000));
    EXPECT_TRUE(rig::allPopupsSeen());
}

TEST(WindowFaults, AResultOnAFullDiskIsShownWithSaveFileErrorAndTheHistoryKept)
{
    if (!g_noMounts.empty()) {
        GTEST_SKIP() << "a full disk needs a tmpfs mount, not allowed here: " << g_noMounts;
    }
    ASSERT_TRUE(rig::visible("labelResultPass")); // where the first test left the window
    // CAMCFG on a small disk of its own, with the device's files in it.
    const QString cfgDir = rig::boardFile(QStringLiteral("/app/CAMCFG"));
    QTemporaryDir saved;
    const QStringList names = QDir(cfgDir).entryList(QDir::Files);
    for (const QString& name : names) {
        ASSERT_TRUE(QFile::copy(cfgDir + '/' + name, saved.filePath(name)));
    }
    const std::string options = "size=" + std::to_string(64 * kPage) + ",mode=0755";
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(cfgDir).constData(), "tmpfs", 0, options.c_str()),
              0)
        << std::strerror(errno);
    for (const QString& name : names) {
        ASSERT_TRUE(QFile::copy(saved.filePath(name), cfgDir + '/' + name));
    }
    QFile history(cfgDir + QStringLiteral("/result.txt"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly | QIODevice::Truncate));
    history.write(historyOfOnePage());
    history.close();
    fillDisk(cfgDir);

    QString seen;
    rig::expectPopup("MsgDialog", [&seen](QWidget* box) {
        seen = rig::msgText(box);
        rig::pressMsgButton(box, "buttonMiddle1");
        return true;
    });
    rig::tap("buttonCamera");
    ASSERT_TRUE(rig::onCameraPage());
    ASSERT_TRUE(rig::waitFor([] { return rig::aimed() && g_pData->m_nBrightness < 20; }));
    rig::tap("buttonPhoto");
    ASSERT_TRUE(rig::waitFor([&seen] { return !seen.isEmpty(); }, kScreeningMs));
    EXPECT_EQ(seen, QStringLiteral("Save File Error"));
    EXPECT_TRUE(rig::visible("labelResultPass"));
    EXPECT_EQ(rig::readBoardText(QStringLiteral("/app/CAMCFG/result.txt")).toUtf8(),
              historyOfOnePage());

    ::umount2(QFile::encodeName(cfgDir).constData(), MNT_DETACH);
}

} // namespace

int main(int argc, char** argv)
{
    g_noMounts = enterOwnMountNamespace();
    rig::start(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    rig::stop();
    rig::endProcess(rc);
}

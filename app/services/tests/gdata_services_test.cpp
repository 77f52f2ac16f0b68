// GData's network operations as the dialogs call them, on the simulated
// board with the stand-in servers: upload into the refraction members, the
// version descriptor held across the periodic check, printing with the
// printerID setting, and both mail roads.
#include "standin.h"

#include "core/camcfg.h"
#include "core/gdata.h"
#include "services/blockinghttp.h"
#include "services/cmdutil.h"
#include "services/common.h"
#include "services/firmwareupdate.h"
#include "services/mailjob.h"
#include "services/versiondescriptor.h"

#include "platform/sys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Maps a path as the device names it to the file behind it on the simulated board, for the places
// where a test opens, checks or removes a file through Qt itself.
QString host(const QString& devicePath)
{
    return QString::fromStdString(plat::hostPath(devicePath.toStdString()));
}

// Each test gets a fresh GData, so members set in one test cannot reach the next. Within a test
// the calls share that one object, and several expectations rely on what an earlier call left in
// it.
class GDataServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        boardRoot();
        m_data = std::make_unique<GData>();
        m_data->InitCommonAndConfig();
    }
    void TearDown() override
    {
        delete m_data->m_pCommon;
        // The unique_ptr destroys GData only with the fixture, after TearDown has returned, so the
        // pointer is cleared to keep it from dangling until then.
        m_data->m_pCommon = nullptr;
    }
    std::unique_ptr<GData> m_data;
};

// Three uploads on one GData: a full reply, a reply without values, and no recording at all. The
// order matters, as the second step checks that values from the first survive.
TEST_F(GDataServices, UploadFillsTheMembersOnlyFromAMeasurement)
{
    StandIn server(QStringLiteral("analysis_server.py"), {"--board", boardRoot()});
    writeDeployIni(
        QStringLiteral("[analysis]\nus=127.0.0.1\nport=%1\n").arg(server.port()).toUtf8());
    writeBoardFile("/tmp/pupil_video.avi", QByteArray(5000, 'a'));
    // Seven values follow the "r": the first, -1.5, ends up in m_strOsSph and the last, 180, in
    // m_strOdAxis.
    writeBoardFile("/sim/analysis_reply", "r,-1.5,-2,-0.5,-1,60,90,180");
    ASSERT_EQ(m_data->uploadAVIFile(), 1);
    EXPECT_EQ(m_data->m_strOsSph, "-1.5");
    EXPECT_EQ(m_data->m_strOdAxis, "180");

    // As many fields as before, but all empty. The raw reply is still stored, while the call
    // returns 0 and requests no Wi-Fi refresh.
    writeBoardFile("/sim/analysis_reply", "r,,,,,,,");
    EXPECT_EQ(m_data->uploadAVIFile(), 0);
    EXPECT_EQ(m_data->m_strPhotoResult, "r,,,,,,,");
    EXPECT_EQ(m_data->m_strOsSph, "-1.5"); // kept
    EXPECT_FALSE(m_data->m_bWifiRefresh);

    // The server still runs, so this failure comes from the absent recording alone. Unlike the
    // empty reply, it does raise the refresh request.
    QFile::remove(host("/tmp/pupil_video.avi"));
    EXPECT_EQ(m_data->uploadAVIFile(), 0);
    EXPECT_EQ(m_data->m_strPhotoResult, "No Response");
    EXPECT_TRUE(m_data->m_bWifiRefresh);
}

TEST_F(GDataServices, ThePeriodicCheckKeepsTheDescriptorADownloadWasConfirmedFor)
{
    QTemporaryDir served;
    const auto put = [&](const QString& rel, const QByteArray& bytes) {
        // The folder has to fit the region chosen below, or the check would not find these files.
        const QString path = served.filePath("v2_k52/us/" + rel);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    // The images differ in length and content, so the comparison after the download shows which
    // one was fetched.
    const QByteArray older(3000, 'o');
    const QByteArray newer(4000, 'n');
    const auto md5 = [](const QByteArray& b) {
        return QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex().toUpper();
    };
    put("old.img", older);
    put("new.img", newer);
    // A descriptor holds version, file name, size and upper-case MD5, split by semicolons; size
    // and checksum are those of the bytes stored above.
    put("v26.txt", "v2.6;old.img;3000;" + md5(older));
    put("version.txt", "v2.9;new.img;4000;" + md5(newer));
    StandIn server(QStringLiteral("update_server.py"), {"--dir", served.path()});
    writeDeployIni(QStringLiteral("[update]\nhost=127.0.0.1:%1\n").arg(server.port()).toUtf8());
    m_data->m_nRegion = Region::Philippines; // served by the "us" folder
    // With any leftover gone, the image read back later can only come from this test's download.
    QFile::remove(host(QString::fromStdString(plat::appDir()) + "/vornak.new"));

    // The service dialog checks the older version; then the device thread's
    // periodic check hears of the newer one before the download starts.
    ASSERT_EQ(m_data->versionCheck(QStringLiteral("v26.txt")), VersionCheckResult::NewVersion);
    m_data->m_bTimeSynced = true;
    m_data->timerVersionCheck();
    // Shows that the periodic check really ran; otherwise the unchanged descriptor below would
    // prove nothing.
    EXPECT_TRUE(m_data->m_bVersionChecked);
    EXPECT_EQ(m_data->newVersionDescriptor().fileName, "old.img");
    ASSERT_EQ(m_data->versionDownlod(), 1);
    QFile image(host(QString::fromStdString(plat::appDir()) + "/vornak.new"));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    EXPECT_EQ(image.readAll(), older);
    image.close();

    // The update button's own check replaces it, as the user asked.
    ASSERT_EQ(m_data->versionCheck(), VersionCheckResult::NewVersion);
    EXPECT_EQ(m_data->newVersionDescriptor().fileName, "new.img");
    EXPECT_EQ(m_data->newVersionDescriptor().fileSize, 4000);
    ASSERT_EQ(m_data->versionListGet(), VersionCheckResult::Failed); // no list on this server
    // The image is stored under a fixed name, so it is removed even though the descriptor now
    // names new.img.
    m_data->versionDelete();
    EXPECT_FALSE(QFile::exists(image.fileName()));
}

TEST_F(GDataServices, PrintSendsThePrinterIdSetting)
{
    StandIn server(
        QStringLiteral("print_server.py"),
        {"--member-code", "abcdefabcdefabcdefabcdefabcdefab", "--signing-text", "Z9Z9Z9Z9"});
    writeDeployIni(
        QStringLiteral("[print]\nhost=127.0.0.1:%1\nmember_code=abcdefabcdefabcdefabcdefabcdefab\n"
                       "signing_text=Z9Z9Z9Z9\n")
            .arg(server.port())
            .toUtf8());
    m_data->m_pCamCfg->printerID = QStringLiteral("PRINTER-42");
    m_data->m_strUserName = QStringLiteral("Kid");
    m_data->m_bMale = false;
    m_data->m_dateBirthday = QDate(2016, 5, 4);
    m_data->m_dateTimeTest = QDateTime(QDate(2024, 1, 2), QTime(15, 30, 5));
    EXPECT_EQ(m_data->httpPrintResult(), "OK");
    EXPECT_EQ(m_data->httpPrintTestpage(), "OK");
    ASSERT_EQ(server.records().size(), 2);
    // Records are in order of arrival, so the first is the result print and not the test page.
    const QJsonObject form =
        QJsonDocument::fromJson(server.records()[0].toUtf8()).object().value("form").toObject();
    EXPECT_EQ(form.value("deviceID").toString(), "PRINTER-42");
    // The time loses its seconds, 15:30:05 becoming 15:30, and the ID stays empty because none was
    // set. Only the start is compared; what follows the test time is left open.
    EXPECT_TRUE(
        form.value("msgDetail")
            .toString()
            .startsWith(
                "Name: Kid<gpCut/>Sex: Female<gpCut/>Birthday: 2016-05-04<gpCut/>ID: <gpCut/>"
                "Test Time: 2024-01-02 15:30<gpCut/>"))
        << form.value("msgDetail").toString().toStdString();
}

} // namespace

// Cloud printing and firmware update over real loopback sockets. The print
// stand-in parses the form with Python's urllib and checks order, account
// key and signature; the update stand-in is Python's http.server.
#include "standin.h"

#include "core/resultrecord.h"
#include "services/blockinghttp.h"
#include "services/cloudprinter.h"
#include "services/common.h"
#include "services/deploysettings.h"
#include "services/firmwareupdate.h"
#include "services/printmarkup.h"
#include "services/traceredact.h"

#include "core/camcfg.h"
#include "core/gdata.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QString kMember = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kSigning = QStringLiteral("K7Q2ZP9X");

class Print : public ::testing::Test {
protected:
    void SetUp() override { boardRoot(); }
    DeploySettings settingsFor(const StandIn& s) const
    {
        return DeploySettings::fromText(
            QStringLiteral("[print]\nhost=127.0.0.1:%1\nmember_code=%2\nsigning_text=%3\n")
                .arg(s.port())
                .arg(kMember, kSigning)
                .toUtf8());
    }
    common m_http;
};

TEST_F(Print, SignedFormReachesTheServiceInOrderAndUnchanged)
{
    StandIn server(QStringLiteral("print_server.py"),
                   {"--member-code", kMember, "--signing-text", kSigning});
    ResultRecord r;
    // The ampersand, equals sign, space, percent and plus all have a meaning in a urlencoded form.
    // Left unescaped, an ampersand would end the field early and a plus would come back as a
    // space, so the comparison of msgDetail with markup would fail.
    r.name = QStringLiteral("Ann & Bob=1 100%+");
    r.sex = QStringLiteral("Female");
    const QString markup = printResultMarkup(r, QDateTime::currentDateTime());
    TraceCapture traces;
    EXPECT_EQ(printMarkup(m_http, settingsFor(server), QStringLiteral("PRN-7"), markup,
                          QDateTime::currentSecsSinceEpoch()),
              "OK");
    ASSERT_EQ(server.records().size(), 1);
    const QJsonObject rec = QJsonDocument::fromJson(server.records()[0].toUtf8()).object();
    EXPECT_TRUE(rec.value("problem").isNull()) << rec.value("problem").toString().toStdString();
    EXPECT_TRUE(rec.value("signature_ok").toBool());
    EXPECT_EQ(rec.value("path").toString(), "/apisc/sendMsg");
    EXPECT_EQ(rec.value("content_type").toString(), "application/x-www-form-urlencoded");
    const QJsonObject form = rec.value("form").toObject();
    EXPECT_EQ(form.value("msgDetail").toString(), markup);
    EXPECT_EQ(form.value("deviceID").toString(), "PRN-7");
    EXPECT_EQ(form.value("token").toString(), "");
    EXPECT_EQ(form.value("msgNo").toString(), "");
    // Neither secret shows in a trace.
    EXPECT_FALSE(traces.contains(kMember));
    EXPECT_FALSE(traces.contains(kSigning));
    // Shows that the request was traced at all; without it the two checks above would also pass on
    // an empty capture.
    EXPECT_TRUE(traces.contains("memberCode=***"));
}

// A service (or a proxy on the way) that answers with the request it got:
// the program traces the answer whole, and still no secret of deploy.ini
// shows in any line as the program's message handler writes it.
TEST_F(Print, AnEchoedRequestShowsNoSecretInAnyTrace)
{
    StandIn echo(QStringLiteral("print_server.py"),
                 {"--member-code", kMember, "--signing-text", kSigning, "--fault", "echo"});
    const QString password = QStringLiteral("mail-Pw-5150");
    const QString serviceCode = QStringLiteral("7c1e42");
    writeDeployIni(QStringLiteral("[print]\nhost=127.0.0.1:%1\nmember_code=%2\nsigning_text=%3\n"
                                  "[mail]\npassword=%4\n[service]\ncode=%5\n")
                       .arg(echo.port())
                       .arg(kMember, kSigning, password, serviceCode)
                       .toUtf8());
    GData data;
    data.InitCommonAndConfig();
    data.m_pCamCfg->printerID = QStringLiteral("PRN-7");
    TraceCapture traces;
    // Installed after the capture, so it sits in front of it: a message is masked first and then
    // handed to captureMessage(). The other way round the capture would store the raw text. The
    // handler it displaced is returned and put back below.
    const QtMessageHandler wrapped = installTraceRedaction();
    EXPECT_EQ(data.httpPrintTestpage(), "Error"); // an echo is no success
    // Neither value is part of the print request, and this line has no field names around them, so
    // the check passes only if the masking goes by the values themselves.
    qDebug().noquote() << "typed" << serviceCode << "and" << password;
    qInstallMessageHandler(wrapped);
    delete data.m_pCommon;
    data.m_pCommon = nullptr;

    // The echo was traced, with its secrets masked.
    EXPECT_TRUE(traces.contains("[R] P [charset=1&reqTime=")) << traces.all().toStdString();
    EXPECT_TRUE(traces.contains("memberCode=***&deviceID=PRN-7"));
    EXPECT_TRUE(traces.contains("securityCode=***&msgDetail="));
    EXPECT_TRUE(traces.contains("typed *** and ***"));
    for (const QString& secret : {kMember, kSigning, password, serviceCode}) {
        EXPECT_FALSE(traces.contains(secret)) << secret.toStdString();
    }
}

TEST_F(Print, EveryFailureIsError)
{
    {
        StandIn wrongKey(
            QStringLiteral("print_server.py"),
            {"--member-code", "ffffffffffffffffffffffffffffffff", "--signing-text", kSigning});
        EXPECT_EQ(printMarkup(m_http, settingsFor(wrongKey), "P", "x<gpCut/>", 1700000000),
                  "Error");
    }
    {
        StandIn wrongSigning(QStringLiteral("print_server.py"),
                             {"--member-code", kMember, "--signing-text", "AAAAAAAA"});
        EXPECT_EQ(printMarkup(m_http, settingsFor(wrongSigning), "P", "x", 1700000000), "Error");
        // value(0) gives an empty string when nothing was recorded, which parses to an empty
        // object. The default of true then makes the check fail, so a missing record cannot pass
        // for a rejected signature.
        const QJsonObject rec =
            QJsonDocument::fromJson(wrongSigning.records().value(0).toUtf8()).object();
        EXPECT_FALSE(rec.value("signature_ok").toBool(true));
    }
    {
        StandIn down(QStringLiteral("print_server.py"),
                     {"--member-code", kMember, "--signing-text", kSigning, "--fault", "http500"});
        EXPECT_EQ(printMarkup(m_http, settingsFor(down), "P", "x", 1700000000), "Error");
    }
    {
        StandIn silent(
            QStringLiteral("print_server.py"),
            {"--member-code", kMember, "--signing-text", kSigning, "--fault", "timeout"});
        // The override is static and outlives this block, so it is set back to 0 right after the
        // call; otherwise the short limit would also apply to the tests that follow.
        BlockingHttp::setTimeoutOverrideForTests(400);
        EXPECT_EQ(printMarkup(m_http, settingsFor(silent), "P", "x", 1700000000), "Error");
        BlockingHttp::setTimeoutOverrideForTests(0);
    }
    TraceCapture traces;
    // Host and member code are present, so the signing text is the one left to be reported. The
    // trace shows that the call ended over the setting and not over a failed connection.
    EXPECT_EQ(printMarkup(m_http, DeploySettings::fromText("[print]\nhost=h\nmember_code=m\n"), "P",
                          "x", 1),
              "Error");
    EXPECT_TRUE(traces.contains("[print] signing_text missing"));
}

// Serves a folder of good and deliberately wrong update files and keeps a second folder as the
// application directory. GoogleTest builds a new fixture for each test, so neither an image nor a
// changed file carries over to the next one.
class Update : public ::testing::Test {
protected:
    void SetUp() override
    {
        boardRoot();
        m_image = QByteArray(200000, '\0');
        // Varying bytes make a swapped or repeated stretch change the content, which a run of
        // zeros would hide. For i = 1 the value is 7919 >> 3 = 989, stored as its low byte 0xDD.
        // The largest product, 199999 * 7919 = 1583792081, still fits a 32-bit int.
        for (int i = 0; i < m_image.size(); ++i) {
            m_image[i] = static_cast<char>((i * 7919) >> 3);
        }
        put("us/vornak-2.8.img", m_image);
        m_md5 = QString::fromLatin1(
            QCryptographicHash::hash(m_image, QCryptographicHash::Md5).toHex().toUpper());
        // A descriptor is version, file name, size and digest, split at semicolons. The first
        // Update test expects exactly 200000 and the bare digest back, although this one has
        // blanks around the size and a final newline, so parsing must drop them.
        put("us/version.txt", QStringLiteral("v2.8.0;vornak-2.8.img; %1 ;%2\n")
                                  .arg(m_image.size())
                                  .arg(m_md5)
                                  .toUtf8());
        put("us/versionList.txt", "v27.txt\tv2.7.1-T\nbroken line\nv28.txt\tv2.8.0\n");
        // Announces 200001 bytes for an image of 200000; long.txt announces 199999 for the same
        // file.
        put("us/short.txt",
            QStringLiteral("v;vornak-2.8.img;%1;%2").arg(m_image.size() + 1).arg(m_md5).toUtf8());
        put("us/long.txt",
            QStringLiteral("v;vornak-2.8.img;%1;%2").arg(m_image.size() - 1).arg(m_md5).toUtf8());
        QByteArray corrupt = m_image;
        // One flipped bit leaves the length at 200000, so the digest check is the one that has to
        // notice it.
        corrupt[1000] = static_cast<char>(corrupt[1000] ^ 1);
        put("us/corrupt.img", corrupt);
        put("us/corrupt.txt",
            QStringLiteral("v;corrupt.img;%1;%2").arg(m_image.size()).arg(m_md5).toUtf8());
        put("us/same.txt", "v2.7.1-T;x;1;AA");
        // An empty image with the digest of nothing: length and digest agree.
        put("us/empty.img", "");
        put("us/empty.txt", "v9;empty.img;0;D41D8CD98F00B204E9800998ECF8427E");
        put("us/negative.txt", "v9;empty.img;-1;D41D8CD98F00B204E9800998ECF8427E");
        // The closing semicolon makes a fifth, empty part, and a descriptor of five parts is
        // refused.
        put("us/five.txt", "v;a;1;AA;");
        QDir(m_app.path()).removeRecursively();
        QDir().mkpath(m_app.path());
    }

    // Writes below v2_k52, the folder the update client asks the server for; rel begins with the
    // region folder. mkpath() comes first because QFile does not create missing directories.
    void put(const QString& rel, const QByteArray& bytes)
    {
        const QString path = m_served.filePath(QStringLiteral("v2_k52/") + rel);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }

    // Returns a marker text for an absent file, so a failed comparison tells a missing file from
    // an empty one.
    QByteArray appFile(const char* name) const
    {
        QFile f(m_app.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_served;
    QTemporaryDir m_app;
    QByteArray m_image;
    QString m_md5;
};

TEST_F(Update, CheckThenDownloadLeavesTheProvedImage)
{
    StandIn server(QStringLiteral("update_server.py"), {"--dir", m_served.path()});
    const FirmwareUpdate update(QStringLiteral("127.0.0.1:%1").arg(server.port()), Region::US,
                                m_app.path());
    const QString running = QStringLiteral("v2.7.1-T");

    QString list;
    ASSERT_TRUE(update.fetchVersionList(list));
    const QList<VersionListEntry> entries = parseVersionList(list);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].descriptorFile, "v28.txt");

    VersionDescriptor d;
    // With a pointer to the running version, a descriptor naming that same version gives
    // NoNewVersion. Here v2.8.0 differs from v2.7.1-T, so it is new; a null pointer, as used
    // further down, skips the comparison.
    ASSERT_EQ(update.fetchDescriptor("version.txt", &running, d), VersionCheckResult::NewVersion);
    EXPECT_EQ(d.fileName, "vornak-2.8.img");
    EXPECT_EQ(d.fileSize, m_image.size());
    EXPECT_EQ(d.md5, m_md5);
    ASSERT_TRUE(update.download(d));
    EXPECT_EQ(appFile("vornak.new"), m_image);
    EXPECT_FALSE(QFile::exists(update.tmpPath()));
    // A second download replaces vornak.new.
    ASSERT_TRUE(update.download(d));
    EXPECT_EQ(appFile("vornak.new"), m_image);

    VersionDescriptor same;
    EXPECT_EQ(update.fetchDescriptor("same.txt", &running, same), VersionCheckResult::NoNewVersion);
    EXPECT_TRUE(same.fileName.isEmpty());
    EXPECT_EQ(update.fetchDescriptor("same.txt", nullptr, same), VersionCheckResult::NewVersion);
    TraceCapture traces;
    EXPECT_EQ(update.fetchDescriptor("five.txt", nullptr, same), VersionCheckResult::Failed);
    EXPECT_TRUE(traces.contains("strList.size() = 5"));
    EXPECT_EQ(update.fetchDescriptor("absent.txt", nullptr, same), VersionCheckResult::Failed);

    // The region folders.
    EXPECT_EQ(FirmwareUpdate::regionString(Region::India), "india");
    EXPECT_EQ(FirmwareUpdate::regionString(Region::China), "china");
    for (const int r : {0, 3, 5, -1}) { // the Philippines and every other number too
        EXPECT_EQ(FirmwareUpdate::regionString(static_cast<Region>(r)), "us");
    }
}

TEST_F(Update, ShortOrCorruptImagesAreRefusedAndLeaveVornakNewAlone)
{
    StandIn server(QStringLiteral("update_server.py"), {"--dir", m_served.path()});
    const FirmwareUpdate update(QStringLiteral("127.0.0.1:%1").arg(server.port()), Region::US,
                                m_app.path());
    QFile old(update.newPath());
    old.open(QIODevice::WriteOnly);
    old.write("previous image");
    old.close();

    VersionDescriptor d;
    // The descriptor is well formed, so fetching it succeeds; the wrong size only shows once
    // download() has the image and compares 200000 received bytes with 200001 announced.
    ASSERT_EQ(update.fetchDescriptor("short.txt", nullptr, d), VersionCheckResult::NewVersion);
    {
        TraceCapture traces;
        EXPECT_FALSE(update.download(d));
        EXPECT_TRUE(traces.contains(QStringLiteral("versionDownlod len error %1 %2")
                                        .arg(m_image.size())
                                        .arg(m_image.size() + 1)));
    }
    // A longer image is stopped as it arrives, at its announced size.
    ASSERT_EQ(update.fetchDescriptor("long.txt", nullptr, d), VersionCheckResult::NewVersion);
    {
        TraceCapture traces;
        EXPECT_FALSE(update.download(d));
        EXPECT_TRUE(traces.contains(
            QStringLiteral("HTTP reply larger than %1 bytes").arg(m_image.size() - 1)))
            << traces.all().toStdString();
        // How many bytes had arrived when the transfer was stopped depends on how the data was
        // split on the way, so the received count is matched as any number and only the announced
        // 199999 is fixed.
        const QRegularExpression lenError(
            QStringLiteral("versionDownlod len error \\d+ %1").arg(m_image.size() - 1));
        EXPECT_TRUE(traces.all().contains(lenError)) << traces.all().toStdString();
        EXPECT_FALSE(QFile::exists(update.tmpPath()));
    }
    ASSERT_EQ(update.fetchDescriptor("corrupt.txt", nullptr, d), VersionCheckResult::NewVersion);
    {
        TraceCapture traces;
        EXPECT_FALSE(update.download(d));
        EXPECT_TRUE(traces.contains("versionMD5Check failed"));
    }
    // An image of no bytes is never an update, whatever its digest says.
    for (const char* descriptor : {"empty.txt", "negative.txt"}) {
        ASSERT_EQ(update.fetchDescriptor(descriptor, nullptr, d), VersionCheckResult::NewVersion);
        EXPECT_FALSE(update.download(d)) << descriptor;
        EXPECT_EQ(appFile("vornak.new"), "previous image") << descriptor;
    }
    // A digest announced in lower case never matches.
    d.fileName = QStringLiteral("vornak-2.8.img");
    d.md5 = m_md5.toLower();
    EXPECT_FALSE(update.download(d));
    EXPECT_EQ(appFile("vornak.new"), "previous image");
}

TEST_F(Update, UnreachableSlowOrFailingServerFails)
{
    VersionDescriptor d;
    for (const char* fault : {"timeout", "http404", "http500"}) {
        StandIn server(QStringLiteral("update_server.py"),
                       {"--dir", m_served.path(), "--fault", fault});
        BlockingHttp::setTimeoutOverrideForTests(400);
        const FirmwareUpdate update(QStringLiteral("127.0.0.1:%1").arg(server.port()), Region::US,
                                    m_app.path());
        QString list = QStringLiteral("kept");
        EXPECT_FALSE(update.fetchVersionList(list)) << fault;
        EXPECT_EQ(list, "kept");
        EXPECT_EQ(update.fetchDescriptor("version.txt", nullptr, d), VersionCheckResult::Failed);
        // Filled in by hand because the fetch above failed, so download() has a name and a size to
        // work with and reaches its request, whose failure the trace confirms.
        d.fileName = QStringLiteral("vornak-2.8.img");
        d.fileSize = m_image.size();
        TraceCapture traces;
        EXPECT_FALSE(update.download(d)) << fault;
        EXPECT_TRUE(traces.contains("httpGetRequest failed!"));
        BlockingHttp::setTimeoutOverrideForTests(0);
    }
    TraceCapture traces;
    // The capture above starts before updateHost() is asked, so the trace is caught whether the
    // settings or the fetch writes it.
    const FirmwareUpdate unset(DeploySettings().updateHost(), Region::US, m_app.path());
    EXPECT_EQ(unset.fetchDescriptor("version.txt", nullptr, d), VersionCheckResult::Failed);
    EXPECT_TRUE(traces.contains("[update] host missing"));
}

} // namespace

// Both mail roads against a real SMTP server (aiosmtpd) with TLS and login:
// the certificate is made here with openssl and trusted through ca_file.
// Stored mails are read back with Python's email package.
#include "standin.h"

#include "core/camcfg.h"
#include "core/gdata.h"
#include "services/cmdutil.h"
#include "services/common.h"
#include "services/deploysettings.h"
#include "services/mailjob.h"
#include "services/videoreport.h"

#include "platform/sys.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QString kUser = QStringLiteral("screener@clinic.test");
const QString kPassword = QStringLiteral("s3cret-Pw");
const QString kCaDevicePath = QStringLiteral("/etc/mail-ca.pem");

class Mail : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        boardRoot();
        s_certs = new QTemporaryDir;
        QProcess openssl;
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                       "-keyout", s_certs->filePath("key.pem"), "-out",
                       s_certs->filePath("cert.pem")});
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_EQ(openssl.exitCode(), 0);
        // deploy.ini names the certificate by its device path.
        QFile cert(s_certs->filePath("cert.pem"));
        ASSERT_TRUE(cert.open(QIODevice::ReadOnly));
        writeBoardFile(kCaDevicePath, cert.readAll());
    }
    static void TearDownTestSuite() { delete s_certs; }

    void SetUp() override
    {
        m_server = std::make_unique<StandIn>(QStringLiteral("mail_server.py"),
                                             QStringList{"--cert", s_certs->filePath("cert.pem"),
                                                         "--key", s_certs->filePath("key.pem"),
                                                         "--user", kUser, "--password", kPassword,
                                                         "--maildir", m_maildir.path(), "--log",
                                                         m_maildir.filePath("commands.log")} +
                                                 m_faults);
    }

    QByteArray ini(const QString& password = kPassword, bool withCa = true) const
    {
        return QStringLiteral("[mail]\nhost=localhost\nssl_port=%1\nplain_port=%2\naddress=%3\n"
                              "password=%4\nca_file=%5\n")
            .arg(m_server->port())
            .arg(m_server->secondPort())
            .arg(kUser, password, withCa ? kCaDevicePath : QString())
            .toUtf8();
    }

    QStringList mails() const
    {
        return QDir(m_maildir.path()).entryList({"*.eml"}, QDir::Files, QDir::Name);
    }

    // The stored mail read by Python's email package.
    QJsonObject readMail(const QString& name, const QString& attachmentDir) const
    {
        QProcess p;
        p.start(python(), {QStringLiteral(VORNAK_TEST_DIR "/read_mail.py"),
                           m_maildir.filePath(name), attachmentDir});
        EXPECT_TRUE(p.waitForFinished(20000));
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    QString envelope(const QString& name) const
    {
        QFile f(m_maildir.filePath(name + ".envelope"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    // The commands the server was given, "LISTENER tls=0|1 VERB" each.
    QStringList commands() const
    {
        QFile f(m_maildir.filePath("commands.log"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QTemporaryDir* s_certs;
    QStringList m_faults;
    QTemporaryDir m_maildir;
    std::unique_ptr<StandIn> m_server;
};
QTemporaryDir* Mail::s_certs = nullptr;

// The outside mailer as the program runs it.
QString runSmtpSend(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VORNAK_SMTPSEND), args);
    if (!p.waitForFinished(60000)) {
        return QStringLiteral("<hung>");
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QByteArray videoBytes()
{
    QByteArray v(300001, '\0');
    for (int i = 0; i < v.size(); ++i) {
        v[i] = static_cast<char>(i * 31 + (i >> 9));
    }
    return v;
}

TEST_F(Mail, InProcessSecureAndPlainDeliverTheAttachmentByteForByte)
{
    const QByteArray video = videoBytes();
    QTemporaryDir out;
    const QString path = out.filePath("clip.avi");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(video);
    f.close();
    const DeploySettings s = DeploySettings::fromText(ini());
    const QString html = QStringLiteral("<table border=\"1\"><tr><td>Zoë</td></tr></table>");

    EXPECT_EQ(sendReportMail(s, "parent@home.test", "Report", html, path, true), "OK");
    EXPECT_EQ(sendReportMail(s, "parent@home.test", "Report", html, QString(), false), "OK");
    ASSERT_EQ(mails().size(), 2);

    QTemporaryDir got;
    const QJsonObject first = readMail(mails()[0], got.path());
    EXPECT_EQ(first.value("type").toString(), "multipart/mixed");
    EXPECT_EQ(first.value("subject").toString(), "Report");
    EXPECT_TRUE(first.value("to").toString().contains("parent@home.test"));
    EXPECT_TRUE(first.value("from").toString().contains(kUser));
    EXPECT_EQ(first.value("html").toString().trimmed(), html);
    const QJsonArray att = first.value("attachments").toArray();
    ASSERT_EQ(att.size(), 1);
    EXPECT_EQ(att[0].toObject().value("name").toString(), "clip.avi");
    EXPECT_EQ(att[0].toObject().value("type").toString(), "video/mp4");
    QFile back(got.filePath("clip.avi"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_TRUE(back.readAll() == video);

    const QJsonObject second = readMail(mails()[1], got.path());
    // Without an attachment the HTML is the message's body, not a part of it.
    EXPECT_EQ(second.value("type").toString(), "text/html");
    EXPECT_EQ(second.value("html").toString().trimmed(), html);
    EXPECT_EQ(second.value("attachments").toArray().size(), 0);
    // The plain port was switched to TLS before the login; greeting name localhost.
    EXPECT_TRUE(envelope(mails()[1]).contains("starttls 1"));
    EXPECT_TRUE(envelope(mails()[1]).contains("helo localhost"));
}

TEST_F(Mail, EachFailureTellsItsCause)
{
    const DeploySettings good = DeploySettings::fromText(ini());
    EXPECT_EQ(sendReportMail(good, "a@b.test", "S", "x", "/nonexistent/clip.avi", true),
              kMailNoAttachment);
    for (bool secure : {true, false}) {
        EXPECT_EQ(sendReportMail(DeploySettings::fromText(ini("wrong")), "a@b.test", "S", "x", {},
                                 secure),
                  kMailLoginFailed);
        // Without ca_file the self-signed certificate is not trusted.
        EXPECT_EQ(sendReportMail(DeploySettings::fromText(ini(kPassword, false)), "a@b.test", "S",
                                 "x", {}, secure),
                  kMailConnectFailed);
    }
    const DeploySettings closed = DeploySettings::fromText(
        "[mail]\nhost=127.0.0.1\nssl_port=1\nplain_port=1\naddress=a@b.test\npassword=p\n");
    EXPECT_EQ(sendReportMail(closed, "a@b.test", "S", "x", {}, true), kMailConnectFailed);
    TraceCapture traces;
    EXPECT_EQ(sendReportMail(DeploySettings::fromText(ini("")), "a@b.test", "S", "x", {}, true),
              kMailLoginFailed);
    EXPECT_TRUE(traces.contains("[mail] password missing"));
    EXPECT_FALSE(traces.contains(kPassword));
    EXPECT_TRUE(mails().isEmpty());
}

TEST_F(Mail, RecipientAndSubjectCannotAddHeaders)
{
    const DeploySettings s = DeploySettings::fromText(ini());
    EXPECT_EQ(sendReportMail(s, "a@b.test\r\nBcc: evil@x.test", "S", "x", {}, true),
              kMailSendFailed);
    EXPECT_EQ(sendReportMail(s, "a@b.test>, <evil@x.test", "S", "x", {}, true), kMailSendFailed);
    EXPECT_TRUE(mails().isEmpty());
    EXPECT_EQ(sendReportMail(s, "a@b.test", "Report\r\nBcc: evil@x.test", "x", {}, true), "OK");
    ASSERT_EQ(mails().size(), 1);
    QTemporaryDir got;
    const QJsonObject m = readMail(mails()[0], got.path());
    EXPECT_FALSE(m.value("headers").toArray().contains(QJsonValue("Bcc")));
    EXPECT_FALSE(envelope(mails()[0]).contains("evil"));
}

class MailRejecting : public Mail {
protected:
    MailRejecting() { m_faults = QStringList{"--fault", "reject-data"}; }
};

TEST_F(MailRejecting, ARefusedMessageIsASendFailure)
{
    TraceCapture traces;
    EXPECT_EQ(sendReportMail(DeploySettings::fromText(ini()), "a@b.test", "S", "x", {}, true),
              kMailSendFailed);
    EXPECT_TRUE(traces.contains("failed: DATA: ")) << traces.all().toStdString();
}

TEST_F(Mail, VideoReportThroughSmtpSendNamesTheChildAndRemovesTheCopy)
{
    writeDeployIni(ini());
    const QByteArray video = videoBytes();
    writeBoardFile("/tmp/pupil_video.avi", video);
    const QString history =
        "Old Kid,Male,2015-01-01|2023-01-01 10:00,1,1,1,1,1,1,60,Pass\n"
        "Test Kid,Female,2016-05-04|2024-01-02 15:30,-1.25,-0.5,90,-1,-0.25,180,58,Refer\n";
    QStringList calls;
    const MailerRun mailer = [&](const QString& to, const QString& subject, const QString& html,
                                 const QString& attachment, bool secure) {
        calls << attachment;
        // The copy exists while the mailer runs.
        EXPECT_TRUE(
            QFile::exists(QString::fromStdString(plat::hostPath(attachment.toStdString()))));
        return runSmtpSend({to, subject, html, attachment, secure ? "1" : "0"});
    };
    EXPECT_EQ(sendVideoReport(history, "parent@home.test", mailer), "OK");
    ASSERT_EQ(calls.size(), 1); // the secure attempt succeeded: no plain one
    EXPECT_EQ(calls[0], "/tmp/TestKid_Female_2016-05-04_202401021530.avi");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(plat::hostPath(calls[0].toStdString()))));
    EXPECT_EQ(readBoardFile("/tmp/pupil_video.avi"), video);

    ASSERT_EQ(mails().size(), 1);
    QTemporaryDir got;
    const QJsonObject m = readMail(mails()[0], got.path());
    EXPECT_EQ(m.value("subject").toString(), "Eye Test Report of TestKid/Female/2016-05-04");
    EXPECT_TRUE(m.value("html").toString().contains("<td>Test Kid</td><td>Female</td>"));
    EXPECT_FALSE(m.value("html").toString().contains("Old Kid"));
    QFile back(got.filePath("TestKid_Female_2016-05-04_202401021530.avi"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_TRUE(back.readAll() == video);
}

TEST_F(Mail, SmtpSendPrintsTheFailureAndBothAttemptsAreMade)
{
    writeDeployIni(ini("wrong"));
    writeBoardFile("/tmp/pupil_video.avi", "v");
    int attempts = 0;
    const MailerRun mailer = [&](const QString& to, const QString& subject, const QString& html,
                                 const QString& attachment, bool secure) {
        ++attempts;
        return runSmtpSend({to, subject, html, attachment, secure ? "1" : "0"});
    };
    // A record without "|": bare subject, the recording itself attached.
    EXPECT_EQ(sendVideoReport("no separator here\n", "a@b.test", mailer), kMailLoginFailed);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(readBoardFile("/tmp/pupil_video.avi"), "v");
    EXPECT_EQ(sendVideoReport("", "a@b.test", mailer), "Failed");
    EXPECT_EQ(runSmtpSend({"a@b.test", "S", "x", "/tmp/none.avi", "1"}), kMailNoAttachment);
    EXPECT_EQ(runSmtpSend({"too", "few"}), "");
}

// Peers that never end a reply before the login: an endless greeting and an
// endless EHLO reply, on either port. libcurl stops each at its reply limit;
// no login was tried, so the answer is the connection's, not the login's, and
// the trace names the step.
class MailEndlessReply : public Mail,
                         public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
protected:
    MailEndlessReply() { m_faults = QStringList{"--fault", GetParam().first}; }
};

TEST_P(MailEndlessReply, IsAFailedConnectionNotAFailedLogin)
{
    const QString step = QStringLiteral("failed: %1: ").arg(QLatin1String(GetParam().second));
    for (bool secure : {true, false}) {
        SCOPED_TRACE(secure);
        TraceCapture traces;
        EXPECT_EQ(sendReportMail(DeploySettings::fromText(ini()), "a@b.test", "S", "x", {}, secure)
                      .toStdString(),
                  kMailConnectFailed);
        EXPECT_TRUE(traces.contains(step)) << traces.all().toStdString();
    }
    writeDeployIni(ini());
    EXPECT_EQ(runSmtpSend({"a@b.test", "S", "x", "", "1"}).toStdString(), kMailConnectFailed);
    EXPECT_EQ(commands().filter(QStringLiteral(" AUTH")), QStringList());
    EXPECT_TRUE(mails().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Peers, MailEndlessReply,
                         ::testing::Values(std::make_pair("endless-greeting", "greeting"),
                                           std::make_pair("long-ehlo", "EHLO")));

// A GData as the program has it for its two mail roads: /root/smtpSend is
// the built mailer, started through the command runner; one history record
// of Ann Lee and the given recording.
struct GDataRoads {
    explicit GDataRoads(const QByteArray& video)
    {
        const QString mailer = QString::fromStdString(plat::hostPath("/root/smtpSend"));
        QFile::remove(mailer);
        QDir().mkpath(QFileInfo(mailer).path());
        EXPECT_TRUE(QFile::link(QStringLiteral(VORNAK_SMTPSEND), mailer));
        g_pCmdUtil = &cmd;
        data.InitCommonAndConfig();
        writeBoardFile("/tmp/pupil_video.avi", video);
        writeBoardFile(QString::fromStdString(plat::appDir()) + "/CAMCFG/result.txt",
                       "Ann Lee,Male,2017-02-03|2024-03-04 09:10,1,2,3,4,5,6,7\n");
    }
    ~GDataRoads()
    {
        g_pCmdUtil = nullptr;
        delete data.m_pCommon;
        data.m_pCommon = nullptr;
    }
    CmdUtil cmd;
    GData data;
};

// GData's two roads as the busy dialog and the result page call them: the
// video report through /root/smtpSend (started by CmdUtil), the history
// export in-process.
TEST_F(Mail, GDataRoadsDeliverToTheSettingAddressAndTheReportAddress)
{
    writeDeployIni(ini());
    GDataRoads roads(videoBytes());
    GData& data = roads.data;
    data.m_pCamCfg->email = QStringLiteral("teacher@school.test");

    EXPECT_EQ(data.smtpSendVideoReport(QString()), "OK");
    data.m_strReportTo = QStringLiteral("office@clinic.test");
    data.m_strReportHtml = QStringLiteral("<table border=\"1\"></table>");
    EXPECT_EQ(data.smtpSendReport(), "OK");

    ASSERT_EQ(mails().size(), 2);
    EXPECT_TRUE(envelope(mails()[0]).contains("to teacher@school.test"));
    QTemporaryDir got;
    const QJsonObject video = readMail(mails()[0], got.path());
    EXPECT_EQ(video.value("subject").toString(), "Eye Test Report of AnnLee/Male/2017-02-03");
    EXPECT_TRUE(video.value("html").toString().contains("<td>7</td><td>N/A</td></tr>"));
    QFile back(got.filePath("AnnLee_Male_2017-02-03_202403040910.avi"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_TRUE(back.readAll() == videoBytes());
    EXPECT_TRUE(envelope(mails()[1]).contains("to office@clinic.test"));
    const QJsonObject report = readMail(mails()[1], got.path());
    EXPECT_EQ(report.value("subject").toString(), "Report");
    EXPECT_EQ(report.value("type").toString(), "text/html");
}

// A power cut left an earlier child's record followed by zero bytes; the
// screening after it is appended behind them. The report names and shows
// that screening's child, not the one before the zeros.
TEST_F(Mail, VideoReportAfterZeroBytesNamesTheCurrentScreeningsChild)
{
    writeDeployIni(ini());
    GDataRoads roads(videoBytes());
    GData& data = roads.data;
    const QString history = QString::fromStdString(plat::appDir()) + "/CAMCFG/result.txt";
    writeBoardFile(history, "Old Kid,Male,2015-01-01|2023-01-01 10:00,1,1,1,1,1,1,60,Pass\n" +
                                QByteArray(4096, '\0'));
    data.m_strUserName = QStringLiteral("Test Kid");
    data.m_bMale = false;
    data.m_dateBirthday = QDate(2016, 5, 4);
    data.m_strPd = QStringLiteral("58");
    data.m_strScreeningResult = QStringLiteral("Refer");
    ASSERT_EQ(data.saveTestResult(), 1);
    const QString stamp = data.m_dateTimeTest.toString("yyyyMMddhhmm");

    EXPECT_EQ(data.smtpSendVideoReport(QStringLiteral("parent@home.test")), "OK");
    ASSERT_EQ(mails().size(), 1);
    QTemporaryDir got;
    const QJsonObject m = readMail(mails()[0], got.path());
    EXPECT_EQ(m.value("subject").toString(), "Eye Test Report of TestKid/Female/2016-05-04");
    const QString html = m.value("html").toString();
    EXPECT_TRUE(html.contains("<td>Test Kid</td><td>Female</td><td>2016-05-04</td>"))
        << qPrintable(html);
    EXPECT_TRUE(html.contains("<td>58</td><td>Refer</td></tr></table>")) << qPrintable(html);
    EXPECT_FALSE(html.contains("Old Kid"));
    EXPECT_TRUE(QFile::exists(got.filePath("TestKid_Female_2016-05-04_" + stamp + ".avi")));
}

// The plain port as real servers keep it: STARTTLS offered and done, not
// offered at all (or stripped on the way), or offered and refused. The login
// goes only over TLS; without it each road fails as a failed connection and
// the server sees no AUTH. The SSL port is unaffected.
class MailPlainPort : public Mail, public ::testing::WithParamInterface<const char*> {
protected:
    MailPlainPort()
    {
        if (*GetParam() != '\0') {
            m_faults = QStringList{"--fault", GetParam()};
        }
    }
    bool tlsWorks() const { return *GetParam() == '\0'; }
    // Every AUTH the server saw, with its listener and TLS state.
    QStringList logins() const { return commands().filter(QStringLiteral(" AUTH")); }
};

TEST_P(MailPlainPort, TheLoginTravelsOnlyOverTls)
{
    const QString expected = tlsWorks() ? QString::fromLatin1(kMailOk) : kMailConnectFailed;
    const QString html = QStringLiteral("<table border=\"1\"></table>");
    {
        TraceCapture traces;
        EXPECT_EQ(sendReportMail(DeploySettings::fromText(ini()), "a@b.test", "S", html, {}, false),
                  expected);
        // Without STARTTLS in the EHLO reply, the EHLO step fails; with it
        // refused, the STARTTLS step.
        if (!tlsWorks()) {
            const char* step = QByteArray(GetParam()) == "no-starttls" ? "EHLO" : "STARTTLS";
            EXPECT_TRUE(traces.contains(QStringLiteral("failed: %1: ").arg(QLatin1String(step))))
                << traces.all().toStdString();
        }
    }
    writeDeployIni(ini());
    writeBoardFile("/tmp/pupil_video.avi", "v");
    EXPECT_EQ(runSmtpSend({"a@b.test", "S", html, "/tmp/pupil_video.avi", "0"}), expected);
    if (tlsWorks()) {
        EXPECT_EQ(logins(), QStringList(2, QStringLiteral("plain tls=1 AUTH")));
        EXPECT_EQ(mails().size(), 2);
    } else {
        EXPECT_EQ(logins(), QStringList());
        EXPECT_TRUE(mails().isEmpty());
        // The server was reached: the refusal is the client's.
        EXPECT_EQ(commands().filter(QStringLiteral("plain tls=0 EHLO")).size(), 2);
    }

    // The SSL port is TLS from the first byte whatever the plain port does.
    EXPECT_EQ(sendReportMail(DeploySettings::fromText(ini()), "a@b.test", "S", html, {}, true),
              "OK");
    EXPECT_EQ(runSmtpSend({"a@b.test", "S", html, "/tmp/pupil_video.avi", "1"}), "OK");
    EXPECT_EQ(logins().filter(QStringLiteral("ssl tls=1 AUTH")).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, MailPlainPort,
                         ::testing::Values("", "no-starttls", "starttls-454"));

// GData's two roads with the SSL port closed: each falls back to the plain
// port, which must not take the login in the clear either.
using MailPlainPortWithoutTls = MailPlainPort;

TEST_P(MailPlainPortWithoutTls, GDataRoadsFallBackOnlyToTls)
{
    QByteArray closedSsl = ini();
    closedSsl.replace(QStringLiteral("ssl_port=%1").arg(m_server->port()).toUtf8(), "ssl_port=1");
    writeDeployIni(closedSsl);
    GDataRoads roads("v");
    GData& data = roads.data;
    EXPECT_EQ(data.smtpSendVideoReport(QStringLiteral("teacher@school.test")), kMailConnectFailed);
    data.m_strReportTo = QStringLiteral("office@clinic.test");
    data.m_strReportHtml = QStringLiteral("<table border=\"1\"></table>");
    EXPECT_EQ(data.smtpSendReport(), kMailConnectFailed);

    // Both plain attempts reached the server, neither logged in.
    EXPECT_EQ(commands().filter(QStringLiteral("plain tls=0 EHLO")).size(), 2);
    EXPECT_EQ(logins(), QStringList());
    EXPECT_TRUE(mails().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Servers, MailPlainPortWithoutTls,
                         ::testing::Values("no-starttls", "starttls-454"));

} // namespace

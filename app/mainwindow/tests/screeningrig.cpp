#include "screeningrig.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

#include "core/camcfg.h"
#include "core/capturestate.h"
#include "core/gdata.h"
#include "mainwindow/formpages.h"
#include "mainwindow/maindialog.h"
#include "mainwindow/screenfont.h"
#include "services/cmdutil.h"

namespace rig {

namespace {

struct StandIn {
    QProcess process;
    QString portText;
};

// root plays the device's file system, while work keeps the rig's own files (ports, faults, logs,
// records) apart from it.
struct Rig {
    QTemporaryDir root;
    QTemporaryDir work;
    QApplication* app = nullptr;
    MainDialog* window = nullptr;
    std::deque<std::unique_ptr<StandIn>> servers;
    std::deque<std::pair<QString, std::function<bool(QWidget*)>>> popups;
    // Popups already dealt with that may still be on screen; without this list, one slow to close
    // would use up the next expectation of its class.
    QList<QWidget*> handled;
    bool missedPopup = false;
    QTimer* popupTimer = nullptr;
};

// Null until start() and never deleted, since the window and the popup timer live until the
// process ends. The helpers use it unchecked, so they may run only after start().
Rig* g_rig = nullptr;

QString serversDir()
{
    return QStringLiteral(VORNAK_SOURCE_DIR "/sim/servers");
}

QString workFile(const QString& name)
{
    return g_rig->work.filePath(name);
}

QString faultFile(const QString& script)
{
    return workFile(script + QStringLiteral(".fault"));
}

// Starts one stand-in on free loopback ports and waits until it listens.
StandIn* startServer(const QString& script, QStringList args)
{
    auto s = std::make_unique<StandIn>();
    // The file names derive from the script's name, so a script can be started only once per rig:
    // a second start would find the first one's port file at once.
    const QString portFile = workFile(script + QStringLiteral(".port"));
    args.prepend(serversDir() + QLatin1Char('/') + script);
    args << QStringLiteral("--port-file") << portFile << QStringLiteral("--fault-file")
         << faultFile(script);
    // Files, not the test's own pipes: CTest waits for those to close.
    s->process.setStandardOutputFile(workFile(script + QStringLiteral(".out")));
    s->process.setStandardErrorFile(workFile(script + QStringLiteral(".err")));
    // Debian's own interpreter: the stand-ins need its packages (aiosmtpd).
    s->process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!s->process.waitForStarted(10000)) {
        qFatal("stand-in %s did not start", qPrintable(script));
    }
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(portFile)) {
        if (t.elapsed() > 20000 || s->process.state() == QProcess::NotRunning) {
            qFatal("stand-in %s did not listen", qPrintable(script));
        }
        QThread::msleep(20);
    }
    QFile f(portFile);
    f.open(QIODevice::ReadOnly);
    s->portText = QString::fromUtf8(f.readAll()).trimmed();
    g_rig->servers.push_back(std::move(s));
    // The deque may grow, but the StandIn itself stays put on the heap, so the pointer holds good
    // until stop() clears the list.
    return g_rig->servers.back().get();
}

void makeCertificate()
{
    // -nodes leaves the key without a passphrase, so no prompt can block the run. The address is
    // repeated as subjectAltName because TLS clients look for an IP address there rather than in
    // the CN.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-keyout"),
                   workFile(QStringLiteral("mail.key")), QStringLiteral("-out"),
                   workFile(QStringLiteral("mail.crt"))});
    openssl.waitForFinished(60000);
    if (openssl.exitCode() != 0) {
        qFatal("openssl could not make the mail server's certificate");
    }
}

// Whole or not at all: the board's programs read these files while the
// test writes them, and a half-written one is a world no device sees.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

void startServers()
{
    makeCertificate();
    StandIn* analysis =
        startServer(QStringLiteral("analysis_server.py"),
                    {QStringLiteral("--board"), g_rig->root.path(), QStringLiteral("--record"),
                     workFile(QStringLiteral("analysis.jsonl"))});
    StandIn* print = startServer(
        QStringLiteral("print_server.py"),
        {QStringLiteral("--member-code"), QStringLiteral("0123456789abcdef0123456789abcdef"),
         QStringLiteral("--signing-text"), QStringLiteral("RIGTEST1"), QStringLiteral("--record"),
         workFile(QStringLiteral("print.jsonl"))});
    QDir().mkpath(workFile(QStringLiteral("maildir")));
    StandIn* mail = startServer(QStringLiteral("mail_server.py"),
                                {QStringLiteral("--cert"), workFile(QStringLiteral("mail.crt")),
                                 QStringLiteral("--key"), workFile(QStringLiteral("mail.key")),
                                 QStringLiteral("--user"), QStringLiteral("screener@rig.test"),
                                 QStringLiteral("--password"), QStringLiteral("rig-secret"),
                                 QStringLiteral("--maildir"), workFile(QStringLiteral("maildir"))});
    StandIn* time = startServer(QStringLiteral("sntp_server.py"), {});

    // The mail server reports two ports with a space between: "4465 4025" gives ssl 4465 and plain
    // 4025.
    const QString ssl = mail->portText.section(QLatin1Char(' '), 0, 0);
    const QString plain = mail->portText.section(QLatin1Char(' '), 1, 1);
    const QString ini =
        QStringLiteral(
            "[analysis]\nus = 127.0.0.1\nindia = 127.0.0.1\nchina = 127.0.0.1\n"
            "philippines = 127.0.0.1\nport = %1\n"
            "[time]\nhost = 127.0.0.1\nport = %2\n"
            "[print]\nhost = 127.0.0.1:%3\nmember_code = 0123456789abcdef0123456789abcdef\n"
            "signing_text = RIGTEST1\n"
            "[mail]\nhost = 127.0.0.1\nssl_port = %4\nplain_port = %5\n"
            "address = screener@rig.test\npassword = rig-secret\nca_file = %6\n"
            "[service]\ncode =\n")
            .arg(analysis->portText, time->portText, print->portText, ssl, plain,
                 QStringLiteral("/app/CAMCFG/mail-ca.pem"));
    // The mailer trusts the stand-in's certificate, named by its device path.
    QDir().mkpath(boardFile(QStringLiteral("/app/CAMCFG")));
    QFile::copy(workFile(QStringLiteral("mail.crt")),
                boardFile(QStringLiteral("/app/CAMCFG/mail-ca.pem")));
    const QString deploy = boardFile(QStringLiteral("/app/CAMCFG/deploy.ini"));
    writeFile(deploy, ini.toUtf8());
    QFile::setPermissions(deploy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The outside mailer, where the device keeps it.
    const QString mailer = boardFile(QStringLiteral("/root/smtpSend"));
    QDir().mkpath(QFileInfo(mailer).absolutePath());
    QFile::remove(mailer);
    QString built = QString::fromLocal8Bit(qgetenv("VORNAK_SMTPSEND"));
    if (built.isEmpty()) {
        built = QStringLiteral(VORNAK_SMTPSEND_DEFAULT);
    }
    if (!QFile::link(built, mailer)) {
        qFatal("cannot install the mailer");
    }
}

void checkPopups()
{
    if (g_rig->popups.empty()) {
        return;
    }
    const QString wanted = g_rig->popups.front().first;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // inherits() also accepts subclasses of the wanted class. Only the first expectation is
        // looked at, so a popup that comes out of order waits until those before it are served.
        if (!w->isVisible() || g_rig->handled.contains(w) || !w->inherits(qPrintable(wanted))) {
            continue;
        }
        auto handler = g_rig->popups.front().second;
        // A box shown without exec() may delete itself as the handler closes it.
        const QPointer<QWidget> alive(w);
        // On false the expectation stays at the front, and the next tick offers the same box again
        // while it is visible. That lets a handler wait out a "please wait" text.
        if (!handler(w)) {
            return;
        }
        g_rig->popups.pop_front();
        // Only a living box is remembered, and it is struck off when destroyed: a later popup may
        // get the same address and would otherwise be skipped.
        if (alive) {
            g_rig->handled.append(w);
            QObject::connect(w, &QObject::destroyed, [w] { g_rig->handled.removeAll(w); });
        }
        return;
    }
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

} // namespace

namespace {

// The status with which a sanitizer ends a process that it reported on.
constexpr int kSanitizerReportedStatus = 66;
std::atomic<bool> g_sanitizerReported{false};

} // namespace

void endProcess(int rc)
{
    // _Exit() skips the flushing of stdio along with destructors and exit handlers, so buffered
    // test output would be lost without this call.
    std::fflush(nullptr);
    std::_Exit(g_sanitizerReported.load() ? kSanitizerReportedStatus : rc);
}

void start(int& argc, char** argv, const ServerFaults& faults)
{
    if (g_rig) {
        return;
    }
    g_rig = new Rig;
    qputenv("VORNAK_ROOT", g_rig->root.path().toLocal8Bit());
    // The platform plugin is chosen when QApplication is constructed, so this has to come first. A
    // value set by the caller wins, for instance to watch the run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    screenfont::fixLogicalDpi();
    g_rig->app = new QApplication(argc, argv);
    screenfont::installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("wenquanyi"), 24, QFont::Normal));

    // Setting a fault only writes a file in the work directory, so it can be done before the
    // servers run and holds from their first request.
    for (const auto& [script, mode] : faults) {
        setServerFault(script, mode);
    }
    startServers();

    g_pCmdUtil = new CmdUtil();
    g_pData = new GData();
    g_pData->Init(g_rig->app);

    CamCfg* cfg = g_pData->m_pCamCfg;
    cfg->email = QStringLiteral("school.nurse@rig.test");
    cfg->emailReporting = QStringLiteral("1");
    cfg->printerID = QStringLiteral("PRN-0042");
    cfg->dogenCurrentCFG();
    cfg->saveCFG2File();

    // The timer fires in nested event loops too. A tap that opens a popup with exec() does not
    // return until the popup closes, so the handler has to run from here, not from the code after
    // the tap.
    g_rig->popupTimer = new QTimer();
    QObject::connect(g_rig->popupTimer, &QTimer::timeout, [] { checkPopups(); });
    g_rig->popupTimer->start(20);

    g_rig->window = new MainDialog();
    g_rig->window->show();

    // The video thread's unreported start-up pass: an operator needs longer
    // than it to reach the camera page, and so must the tests.
    const QString avi = boardFile(QStringLiteral("/tmp/pupil_video.avi"));
    if (!waitFor(
            [&avi] {
                // Idle alone may also hold before the pass has begun, and a video file alone may
                // still be growing, so both are asked for.
                return QFile::exists(avi) && QFileInfo(avi).size() > 0 &&
                       g_pData->m_nCaptureState == static_cast<int>(CaptureState::Idle);
            },
            30000)) {
        qFatal("the video thread's start-up pass did not end");
    }
    QTest::qWait(1200);
}

void setServerFault(const QString& script, const QByteArray& mode)
{
    if (mode.isEmpty()) {
        QFile::remove(faultFile(script));
    } else {
        writeFile(faultFile(script), mode + '\n');
    }
}

void stop()
{
    if (!g_rig) {
        return;
    }
    for (auto& server : g_rig->servers) {
        server->process.kill();
        server->process.waitForFinished(5000);
    }
    // g_rig stays set, so a later start() does not bring the servers back. Their record files stay
    // readable, since the work directory remains.
    g_rig->servers.clear();
}

void runTests(int& argc, char** argv)
{
    // start() goes first because QApplication takes the arguments meant for Qt out of argc and
    // argv; InitGoogleTest then does the same with its own.
    start(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    stop();
    endProcess(rc);
}

QString boardRoot()
{
    return g_rig->root.path();
}

QString boardFile(const QString& devicePath)
{
    return g_rig->root.path() + devicePath;
}

void writeSteering(const QString& name, const QByteArray& text)
{
    writeFile(boardFile(QStringLiteral("/sim/") + name), text);
}

void removeSteering(const QString& name)
{
    QFile::remove(boardFile(QStringLiteral("/sim/") + name));
}

QString readBoardText(const QString& devicePath)
{
    QFile f(boardFile(devicePath));
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

QWidget* window()
{
    return g_rig->window;
}

int pageIndex(const char* stackedWidget)
{
    return widget<QStackedWidget>(stackedWidget)->currentIndex();
}

bool visible(const char* name)
{
    QWidget* w = widget<QWidget>(name);
    // isVisibleTo() leaves out whether the window itself is on screen, but a widget on a page that
    // is not current counts as hidden. An unknown name gives false.
    return w != nullptr && w->isVisibleTo(window());
}

bool onCameraPage()
{
    return pageIndex("stackedWidgetBase") == form::kBasePageCamera;
}

bool aimed()
{
    return visible("labelLineC1_2") && !visible("labelLineDOF");
}

CaptureState captureState()
{
    return static_cast<CaptureState>(g_pData->m_nCaptureState.load());
}

void tap(QWidget* w)
{
    if (!w) {
        qFatal("tap on a missing widget");
    }
    QWindow* win = w->window()->windowHandle();
    // A 100 by 40 widget at (200, 300) in its window has its centre at (49, 19), so the press
    // lands at (249, 319). The window picks the widget at that point, so one lying on top would
    // get the press instead.
    const QPoint inWindow = w->mapTo(w->window(), w->rect().center());
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, inWindow);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, inWindow);
    QApplication::processEvents();
}

void tap(const char* name)
{
    tap(widget<QWidget>(name));
}

bool waitFor(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so a change made by the last round of events still
    // counts.
    while (!cond()) {
        if (t.elapsed() > timeoutMs) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void expectPopup(const char* className, std::function<bool(QWidget*)> handler)
{
    g_rig->popups.emplace_back(QString::fromLatin1(className), std::move(handler));
}

bool allPopupsSeen()
{
    const bool seen = g_rig->popups.empty();
    // Leftover expectations are dropped so that they cannot catch a popup of the next test.
    g_rig->popups.clear();
    return seen;
}

QString msgText(QWidget* box)
{
    auto text = [box](const char* name) {
        auto* l = box->findChild<QLabel*>(QString::fromLatin1(name));
        return l && l->isVisibleTo(box) ? l->text() : QString();
    };
    // A visible labelTitleMsg is returned alone. Otherwise title "Mail" and message "Sent" give
    // "Mail|Sent"; a hidden label counts as empty, but the bar is there all the same.
    QString titleOnly = text("labelTitleMsg");
    if (!titleOnly.isEmpty()) {
        return titleOnly;
    }
    return text("labelTitle") + QLatin1Char('|') + text("labelMsg");
}

void pressMsgButton(QWidget* box, const char* buttonName)
{
    tap(box->findChild<QWidget*>(QString::fromLatin1(buttonName)));
}

void typeOnKeypad(QWidget* keypad, const QString& text)
{
    // The keypad is taken to open in lower case, and buttonShift holds until pressed again. "Leo"
    // becomes shift, L, shift, E, O, close; an empty text just closes the keypad.
    bool upper = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ')) {
            tap(keypad->findChild<QWidget*>(QStringLiteral("buttonSpace")));
            continue;
        }
        const bool wantUpper = c.isUpper();
        if (wantUpper != upper) {
            tap(keypad->findChild<QWidget*>(QStringLiteral("buttonShift")));
            upper = wantUpper;
        }
        const QString name = QStringLiteral("button") + c.toUpper();
        tap(keypad->findChild<QWidget*>(name));
    }
    tap(keypad->findChild<QWidget*>(QStringLiteral("buttonCloseKeypad")));
}

void typeOnNumKeypad(QWidget* keypad, const QString& digits)
{
    for (QChar c : digits) {
        tap(keypad->findChild<QWidget*>(QStringLiteral("button") + c));
    }
    tap(keypad->findChild<QWidget*>(QStringLiteral("buttonEnter")));
}

QStringList analysisRecords()
{
    return readLines(workFile(QStringLiteral("analysis.jsonl")));
}

QStringList printRecords()
{
    return readLines(workFile(QStringLiteral("print.jsonl")));
}

namespace {
// The HTML part travels quoted-printable: soft line ends out, =XX decoded.
QString decodeQuotedPrintable(QByteArray raw)
{
    // Soft line ends go first: once "=3D" before a line end has become "=", the two would look
    // like one.
    raw.replace("=\r\n", "").replace("=\n", "");
    // Bytes are gathered before the UTF-8 decoding, because one character can span several
    // escapes, as in "=C3=A9".
    QByteArray out;
    for (int i = 0; i < raw.size(); ++i) {
        if (raw[i] == '=' && i + 2 < raw.size()) {
            bool ok = false;
            const int v = raw.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(static_cast<char>(v));
                // These two digits and the loop's own step pass over the whole escape. A sequence
                // that is not hexadecimal, such as "=ZZ", is copied as it stands.
                i += 2;
                continue;
            }
        }
        out.append(raw[i]);
    }
    return QString::fromUtf8(out);
}

// A mail without attachment is its HTML body alone, in base64; one with an
// attachment carries the HTML as a quoted-printable part. Either way the
// headers and the HTML come back as readable text.
QString decodeMailText(const QByteArray& raw)
{
    qsizetype split = raw.indexOf("\r\n\r\n");
    qsizetype bodyStart = split + 4;
    if (split < 0) {
        split = raw.indexOf("\n\n");
        bodyStart = split + 2;
    }
    if (split >= 0) {
        const QByteArray head = raw.left(split);
        // Only the message's own headers are searched, so a base64 attachment, whose headers come
        // after the first blank line, does not make the whole mail count as base64.
        if (head.toLower().contains("content-transfer-encoding: base64")) {
            return QString::fromUtf8(head) + QStringLiteral("\n\n") +
                   QString::fromUtf8(QByteArray::fromBase64(raw.mid(bodyStart)));
        }
    }
    return decodeQuotedPrintable(raw);
}
} // namespace

QStringList mailMessages()
{
    QDir dir(workFile(QStringLiteral("maildir")));
    QStringList names = dir.entryList({QStringLiteral("*.eml")}, QDir::Files);
    // Compares the number before the first dot: as text, "10.eml" would sort before "2.eml".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('.'), 0, 0).toInt() <
               b.section(QLatin1Char('.'), 0, 0).toInt();
    });
    QStringList out;
    for (const QString& n : names) {
        QFile f(dir.filePath(n));
        f.open(QIODevice::ReadOnly);
        out << decodeMailText(f.readAll());
    }
    return out;
}

QStringList boardEvents()
{
    return readBoardText(QStringLiteral("/sim/events"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace rig

// Every sanitizer ends each report with its one-line summary through this
// hook of their common runtime; in a build without a sanitizer nothing calls it.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" void __sanitizer_report_error_summary(const char* summary)
{
    // Defining the hook replaces the runtime's own version, which prints the summary, so the
    // printing is done here. The flag is atomic because a report can come from whichever thread
    // ran into the error.
    rig::g_sanitizerReported.store(true);
    std::fprintf(stderr, "%s\n", summary);
}

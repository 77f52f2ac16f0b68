// The history, settings, Wi-Fi and machine-ID pages of the real main window
// on the simulated board, driven by touches: the keyboards, choosers and
// boxes they open are answered by touches too. Mail goes to the stand-in
// SMTP server, updates come from the stand-in update server, Wi-Fi changes
// go to the wpa_cli stand-in. The tests build on each other and run in the
// order written.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <csignal>
#include <cstdio>
#include <ostream>
#include <sys/resource.h>

#include "core/camcfg.h"
#include "core/gdata.h"
#include "core/referralrules.h"
#include "dialogs/keypaddlg.h"
#include "dialogs/keypadkeys.h"
#include "screeningrig.h"
#include "services/common.h"
#include "tabletouch.h"

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QString kResult = QStringLiteral("/app/CAMCFG/result.txt");
const QString kConfig = QStringLiteral("/app/CAMCFG/config.txt");
const QString kDeploy = QStringLiteral("/app/CAMCFG/deploy.ini");
// Ends only a wait that is failing. A join goes through the stand-in's scan
// and handshake, the device thread's next idle pass and its DHCP run, each a
// started program; on a fully loaded machine that took more than 30 s.
constexpr int kJoinMs = 120000;

// People as the keyboard can type them; one name starts like another
// person's whole key, one holds the line's separator.
const QString kAnn = QStringLiteral("Ann,Female,2019-01-01");
const QString kAnnLonger = QStringLiteral("Ann,Female,2019-01-01,Male,2018-05-05");
const QString kBar = QStringLiteral("Bo|b,Male,2018-02-02");
const QString kZed = QStringLiteral("Zed Otto,Male,2017-03-03");
const QString kLower = QStringLiteral("amy,Female,2016-04-04");

const QString kHistory = kZed + "|2024-01-01 10:00,1.00,-0.50,90,1.25,-0.75,80,60.0,Pass\n" + kAnn +
                         "|2024-01-02 10:00,0.50,-0.25,10,0.75,-0.25,20,58.0,Refer\n" + kAnnLonger +
                         "|2024-01-03 10:00,2.00,-1.00,45,2.00,-1.00,50,59.0\n" + kBar +
                         "|2024-01-04 10:00,0.25,-0.50,0.50,-0.25,57.0\n" + kLower +
                         "|2024-01-05 10:00,0.00,0.00,0,0.00,0.00,0,55.0,Pass\n" + kAnn +
                         "|2024-01-06 10:00,0.00,-0.25,5,0.25,-0.25,15,58.5,Pass\n";

void writeBoardFile(const QString& devicePath, const QByteArray& bytes)
{
    const QString path = rig::boardFile(devicePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QTableView* table(const char* name)
{
    return rig::widget<QTableView>(name);
}

void tapCell(const char* view, int row, int column)
{
    ASSERT_TRUE(tabletouch::tapCell(table(view), row, column))
        << view << " row " << row << " column " << column;
}

QString cell(const char* view, int row, int column)
{
    return table(view)->model()->index(row, column).data().toString();
}

int rows(const char* view)
{
    return table(view)->model()->rowCount();
}

QStringList column(const char* view, int c)
{
    QStringList out;
    for (int r = 0; r < rows(view); ++r) {
        out << cell(view, r, c);
    }
    return out;
}

// The list row of a person key, -1 when it is not listed.
int personRow(const QString& key)
{
    for (int r = 0; r < rows("tableViewSearchResult"); ++r) {
        const QString shown = cell("tableViewSearchResult", r, 1) + ',' +
                              cell("tableViewSearchResult", r, 2) + ',' +
                              cell("tableViewSearchResult", r, 3);
        if (shown == key) {
            return r;
        }
    }
    return -1;
}

// The body of a mail of one part (rig::mailMessages has undone its transfer
// encoding).
QString mailBody(const QString& message)
{
    const QRegularExpression blankLine(QStringLiteral("\\r?\\n\\r?\\n"));
    QString body = message.mid(message.indexOf(blankLine)).trimmed();
    return body.remove(QRegularExpression(QStringLiteral("=\\r?\\n"))); // soft line breaks
}

bool sameIcon(const QIcon& icon, const char* file)
{
    return icon.pixmap(QSize(40, 40)).toImage() == QIcon(file).pixmap(QSize(40, 40)).toImage();
}

bool markShown(int row)
{
    const QVariant deco =
        table("tableViewSearchResult")->model()->index(row, 0).data(Qt::DecorationRole);
    return sameIcon(deco.value<QIcon>(), ":/pic/checkon.jpg");
}

bool selectAllShown()
{
    return sameIcon(rig::widget<QAbstractButton>("buttonSelectAll")->icon(), ":/pic/checkon.jpg");
}

// Types on the full keyboard by its keys, switching its modes as needed,
// then closes it.
void typeOnKeyboard(QWidget* keypad, const QString& text)
{
    auto* dlg = qobject_cast<KeypadDlg*>(keypad);
    ASSERT_NE(dlg, nullptr);
    auto key = [keypad](const QString& name) { return keypad->findChild<QWidget*>(name); };
    for (QChar c : text) {
        if (c == ' ') {
            rig::tap(key("buttonSpace"));
            continue;
        }
        int wantMode = -1;
        QChar letter;
        for (int mode = 0; mode < 4 && wantMode < 0; ++mode) {
            for (const char* l = kKeypadLetters; *l; ++l) {
                if (keypadKeyText(QChar(*l), mode) == QString(c)) {
                    wantMode = mode;
                    letter = QChar(*l);
                    break;
                }
            }
        }
        ASSERT_GE(wantMode, 0) << "no key types " << QString(c).toStdString();
        for (int i = 0; i < 3 && dlg->nKeyMode != wantMode; ++i) {
            const bool wantLetters = wantMode <= static_cast<int>(KeypadMode::Upper);
            const bool haveLetters = dlg->nKeyMode <= static_cast<int>(KeypadMode::Upper);
            rig::tap(key(wantLetters == haveLetters ? "buttonShift" : "buttonNumber"));
        }
        ASSERT_EQ(dlg->nKeyMode, wantMode);
        rig::tap(key(QStringLiteral("button") + letter));
    }
    rig::tap(key("buttonCloseKeypad"));
}

// The keyboard that the next touch opens: deletes `erase` characters, types
// `text`.
void expectKeyboard(const QString& text, int erase = 0)
{
    rig::expectPopup("KeypadDlg", [text, erase](QWidget* keypad) {
        for (int i = 0; i < erase; ++i) {
            rig::tap(keypad->findChild<QWidget*>(QStringLiteral("buttonDel")));
        }
        typeOnKeyboard(keypad, text);
        return true;
    });
}

// A message box, answered by `button`; what it said goes to *seen.
void expectBox(QString* seen, const char* button = "buttonMiddle1")
{
    rig::expectPopup("MsgDialog", [seen, button](QWidget* box) {
        *seen = rig::msgText(box);
        rig::pressMsgButton(box, button);
        return true;
    });
}

// Runs `step` once on the next visible KeypadDlg, apart from the rig's
// queue of popups: the keyboard opens inside another popup's handler.
void onNextKeyboard(const QString& text)
{
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->inherits("KeypadDlg")) {
                timer->stop();
                timer->deleteLater();
                typeOnKeyboard(w, text);
                return;
            }
        }
    });
    timer->start(20);
}

// The next popup of the class: a touch on its `button` (a choice, a cancel).
void touchInPopup(const char* className, const char* button)
{
    rig::expectPopup(className, [button](QWidget* popup) {
        rig::tap(popup->findChild<QWidget*>(QString::fromLatin1(button)));
        return true;
    });
}

// A popup with a line edit: the edit is touched, the keyboard types, then
// `button` closes it.
void expectEntry(const char* className, const char* edit, const QString& text, const char* button)
{
    rig::expectPopup(className, [edit, text, button](QWidget* popup) {
        // The touches run after the handler has returned, so that the
        // popups they open are the rig's next ones.
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): Qt frees it after the call
        QTimer::singleShot(0, popup, [popup, edit, text, button] {
            onNextKeyboard(text);
            rig::tap(popup->findChild<QWidget*>(QString::fromLatin1(edit)));
            rig::tap(popup->findChild<QWidget*>(QString::fromLatin1(button)));
        });
        return true;
    });
}

QString boardText(const QString& devicePath)
{
    return rig::readBoardText(devicePath);
}

// Back to the menu from wherever the window is, by the return buttons.
void backToMenu()
{
    if (rig::pageIndex("stackedWidgetBase") == 2) {
        rig::tap("buttonReturn");
    }
    if (rig::pageIndex("stackedWidgetBase") == 3) {
        rig::tap("buttonCameraReturn");
    }
    // The return button of each page of stackedWidgetNoMenu.
    const char* const returns[] = {
        "buttonSetupReturn",     "buttonHistoryReturn",    "buttonParamReturn",
        "buttonReferralReturn",  "buttonUserDetailReturn", "buttonTimeZoneReturn",
        "buttonSleepTimeReturn", "buttonMachineIDReturn",  "buttonCountryReturn"};
    for (int i = 0; i < 3 && rig::pageIndex("stackedWidgetMain") == 1; ++i) {
        rig::tap(returns[rig::pageIndex("stackedWidgetNoMenu")]);
    }
    ASSERT_EQ(rig::pageIndex("stackedWidgetBase"), 1);
    ASSERT_EQ(rig::pageIndex("stackedWidgetMain"), 0);
}

void openSetupPage()
{
    backToMenu();
    rig::tap("buttonSetup");
    ASSERT_EQ(rig::pageIndex("stackedWidgetMain"), 1);
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 0);
}

// --- the stand-in update server ---------------------------------------------

class UpdateServer {
public:
    UpdateServer()
    {
        const QString port = m_dir.filePath("port");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start("python3",
                        {QStringLiteral(VORNAK_SOURCE_DIR "/sim/servers/update_server.py"),
                         "--port", "0", "--port-file", port, "--dir", served(), "--record",
                         m_dir.filePath("record.jsonl")});
        rig::waitFor([&] { return QFileInfo(port).size() > 0; }, 20000);
        QFile f(port);
        f.open(QIODevice::ReadOnly);
        m_port = QString::fromLatin1(f.readAll()).trimmed();
    }
    ~UpdateServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString port() const { return m_port; }
    QString served() const { return m_dir.filePath("served"); }
    // A release in a region's folder: its image and descriptor version.txt,
    // listed in versionList.txt. corruptBy flips that many image bytes after
    // the digest was taken.
    void release(const QString& region, const QString& version, int corruptBy = 0)
    {
        const QString folder = served() + "/v2_k52/" + region;
        QDir().mkpath(folder);
        QByteArray image(48 * 1024, '\0');
        for (int i = 0; i < image.size(); ++i) {
            image[i] = static_cast<char>((i * 131 + version.size()) & 0xff);
        }
        const QByteArray md5 =
            QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex().toUpper();
        for (int i = 0; i < corruptBy; ++i) {
            image[i] = static_cast<char>(~image[i]);
        }
        const QString name = "vornak-" + version + ".img";
        write(folder + "/" + name, image);
        const QByteArray desc =
            (version + ";" + name + ";" + QString::number(image.size()) + ";").toLatin1() + md5 +
            "\n";
        write(folder + "/version.txt", desc);
        write(folder + "/version-" + version + ".txt", desc);
        write(folder + "/versionList.txt",
              ("version-" + version + ".txt\t" + version + "\n").toLatin1());
    }
    QStringList paths() const
    {
        QFile f(m_dir.filePath("record.jsonl"));
        f.open(QIODevice::ReadOnly);
        QStringList out;
        const QRegularExpression path(QStringLiteral("\"path\": \"([^\"]*)\""));
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const auto m = path.match(line);
            if (m.hasMatch()) {
                out << m.captured(1);
            }
        }
        return out;
    }

private:
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_port;
};

UpdateServer* g_update = nullptr;

// The rig's deploy.ini with the update server and a service code.
void setDeploy(const QString& serviceCode)
{
    QString ini = boardText(kDeploy);
    ini.remove(QRegularExpression(QStringLiteral("\\[update\\][^\\[]*")));
    ini.replace(QRegularExpression(QStringLiteral("\\[service\\][^\\[]*")), QString());
    ini += "[update]\nhost = 127.0.0.1:" + g_update->port() + "\n";
    ini += "[service]\ncode = " + serviceCode + "\n";
    writeBoardFile(kDeploy, ini.toUtf8());
}

// --- history ------------------------------------------------------------------

TEST(HistoryPage, ListsEveryPersonOnceInOrderAndSearches)
{
    ASSERT_TRUE(rig::waitFor([] { return rig::pageIndex("stackedWidgetBase") == 1; }, 20000));
    writeBoardFile(kResult, kHistory.toUtf8());
    rig::tap("buttonHistory");
    ASSERT_EQ(rig::pageIndex("stackedWidgetMain"), 1);
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 1);
    // Code-unit order: upper case before lower case; the name with a ","
    // shows whole in the name column.
    EXPECT_EQ(column("tableViewSearchResult", 1),
              (QStringList{"Ann", "Ann,Female,2019-01-01", "Bo|b", "Zed Otto", "amy"}));
    EXPECT_EQ(column("tableViewSearchResult", 2),
              (QStringList{"Female", "Male", "Male", "Male", "Female"}));
    EXPECT_EQ(cell("tableViewSearchResult", 1, 3), "2018-05-05");

    // "male" is found in "Female" only.
    expectKeyboard(QStringLiteral("male"));
    rig::tap("editSearch");
    rig::tap("buttonSearch");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(column("tableViewSearchResult", 1),
              (QStringList{"Ann", "Ann,Female,2019-01-01", "amy"}));

    // An empty search lists everybody again.
    expectKeyboard(QString(), 4);
    rig::tap("editSearch");
    EXPECT_TRUE(rig::widget<QLineEdit>("editSearch")->text().isEmpty());
    rig::tap("buttonSearch");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(rows("tableViewSearchResult"), 5);
}

TEST(HistoryPage, MarksAndSelectAll)
{
    const int n = rows("tableViewSearchResult");
    ASSERT_EQ(n, 5);
    for (int r = 0; r < n; ++r) {
        EXPECT_FALSE(selectAllShown()) << r;
        tapCell("tableViewSearchResult", r, 0);
        EXPECT_TRUE(markShown(r)) << r;
    }
    EXPECT_TRUE(selectAllShown());
    tapCell("tableViewSearchResult", 2, 0);
    EXPECT_FALSE(markShown(2));
    EXPECT_FALSE(selectAllShown());

    rig::tap("buttonSelectAll2");
    EXPECT_TRUE(selectAllShown());
    for (int r = 0; r < n; ++r) {
        EXPECT_TRUE(markShown(r)) << r;
    }
    rig::tap("buttonSelectAll");
    EXPECT_FALSE(selectAllShown());
    for (int r = 0; r < n; ++r) {
        EXPECT_FALSE(markShown(r)) << r;
    }
}

TEST(HistoryPage, DetailShowsNineEightAndSixItemRecords)
{
    struct Case {
        QString key;
        QString name;
        QList<QStringList> rows;
    };
    const Case cases[] = {
        {kAnn,
         "Ann",
         {{"2024-01-06 10:00", "0.00", "-0.25", "5", "0.25", "-0.25", "15", "58.5", "Pass"},
          {"2024-01-02 10:00", "0.50", "-0.25", "10", "0.75", "-0.25", "20", "58.0", "Refer"}}},
        {kAnnLonger,
         "Ann,Female,2019-01-01",
         {{"2024-01-03 10:00", "2.00", "-1.00", "45", "2.00", "-1.00", "50", "59.0", "N/A"}}},
        {kBar,
         "Bo|b",
         {{"2024-01-04 10:00", "0.25", "-0.50", "N/A", "0.50", "-0.25", "N/A", "57.0", "N/A"}}},
    };
    for (const Case& c : cases) {
        const int row = personRow(c.key);
        ASSERT_GE(row, 0) << c.key.toStdString();
        tapCell("tableViewSearchResult", row, 2);
        ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 4);
        EXPECT_EQ(rig::widget<QLabel>("labelUserDetailName")->text(), c.name);
        ASSERT_EQ(rows("tableViewUserDetail"), c.rows.size()) << c.key.toStdString();
        for (int r = 0; r < c.rows.size(); ++r) {
            QStringList shown;
            for (int col = 0; col < 9; ++col) {
                shown << cell("tableViewUserDetail", r, col);
                EXPECT_EQ(table("tableViewUserDetail")
                              ->model()
                              ->index(r, col)
                              .data(Qt::TextAlignmentRole)
                              .toInt(),
                          0x84);
            }
            EXPECT_EQ(shown, c.rows.at(r)) << c.key.toStdString();
        }
        rig::tap("buttonUserDetailReturn");
        ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 1);
    }
}

TEST(HistoryPage, NothingMarkedSaysNoRecordSelected)
{
    for (const char* button :
         {"buttonHistoryDelete", "buttonHistoryExport", "buttonHistoryPhoto"}) {
        QString seen;
        expectBox(&seen);
        rig::tap(button);
        ASSERT_TRUE(rig::allPopupsSeen()) << button;
        EXPECT_EQ(seen, "No Record Selected") << button;
    }
}

TEST(HistoryPage, ExportMailsTheMarkedPersonsToTheSmtpServer)
{
    tapCell("tableViewSearchResult", personRow(kAnnLonger), 0);
    tapCell("tableViewSearchResult", personRow(kBar), 0);
    const int before = rig::mailMessages().size();
    QString outcome;
    expectEntry("MailDlg", "editEmail", QStringLiteral("records@clinic.test"), "buttonSend");
    expectBox(&outcome);
    rig::tap("buttonHistoryExport");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(outcome, "Success");
    const QStringList mails = rig::mailMessages();
    ASSERT_EQ(mails.size(), before + 1);
    EXPECT_TRUE(mails.last().contains("records@clinic.test"));
    const QString mail = mailBody(mails.last());
    EXPECT_TRUE(mail.contains("<td>Ann,Female,2019-01-01</td><td>Male</td><td>2018-05-05</td>"))
        << qPrintable(mail);
    EXPECT_TRUE(mail.contains("<td>Bo|b</td><td>Male</td><td>2018-02-02</td><td>2024-01-04 "
                              "10:00</td><td>0.25</td><td>-0.50</td><td>N/A</td>"));
    // Ann herself was not marked.
    EXPECT_FALSE(mail.contains("<td>Ann</td>"));
    // The marks stay after an export.
    EXPECT_TRUE(markShown(personRow(kAnnLonger)));

    // Cancelling the address popup sends nothing.
    touchInPopup("MailDlg", "buttonCancel");
    rig::tap("buttonHistoryExport");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(rig::mailMessages().size(), before + 1);
}

TEST(HistoryPage, ReTestStartsAimingAtTheOneMarkedPerson)
{
    QString seen;
    expectBox(&seen);
    rig::tap("buttonHistoryPhoto"); // two rows are marked
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "Please select ONE record");

    tapCell("tableViewSearchResult", personRow(kBar), 0); // unmarks Bo|b
    ASSERT_TRUE(rig::waitFor([] { return g_pData->m_bTimeSynced.load(); }, 30000));
    rig::tap("buttonHistoryPhoto");
    ASSERT_EQ(rig::pageIndex("stackedWidgetBase"), 3);
    EXPECT_EQ(rig::widget<QLabel>("labelNameValue")->text(), "Ann,Female,2019-01-01");
    EXPECT_EQ(g_pData->m_strUserName, "Ann,Female,2019-01-01");
    EXPECT_TRUE(g_pData->m_bMale);
    EXPECT_EQ(g_pData->m_dateBirthday, QDate(2018, 5, 5));
    rig::tap("buttonCameraReturn");
    ASSERT_EQ(rig::pageIndex("stackedWidgetBase"), 1);
    rig::tap("buttonHistory");
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 1);
}

TEST(HistoryPage, FailedRewriteSaysSaveFileErrorAndKeepsEveryRecord)
{
    const QString before = boardText(kResult);
    tapCell("tableViewSearchResult", personRow(kZed), 0);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16;
    QString confirm;
    QString seen;
    rig::expectPopup("MsgDialog", [&](QWidget* box) {
        confirm = rig::msgText(box);
        setrlimit(RLIMIT_FSIZE, &small); // the disk is full from now on
        rig::pressMsgButton(box, "buttonLeft1");
        return true;
    });
    expectBox(&seen);
    rig::tap("buttonHistoryDelete");
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(confirm, "Delete Records");
    EXPECT_EQ(seen, "Save File Error");
    EXPECT_EQ(boardText(kResult), before);
    EXPECT_EQ(rows("tableViewSearchResult"), 5);
    EXPECT_TRUE(markShown(personRow(kZed)));
}

TEST(HistoryPage, DeleteRemovesTheMarkedPersonsLinesAndNoOthers)
{
    // "No" changes nothing.
    QString seen;
    expectBox(&seen, "buttonRight1");
    rig::tap("buttonHistoryDelete");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(boardText(kResult), kHistory);

    // Marked: the longer name and Zed. Ann's key is a prefix of the longer
    // name's line and stays, with Bo|b and amy.
    expectBox(&seen, "buttonLeft1");
    rig::tap("buttonHistoryDelete");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "Delete Records");
    EXPECT_EQ(boardText(kResult),
              kAnn + "|2024-01-02 10:00,0.50,-0.25,10,0.75,-0.25,20,58.0,Refer\n" + kBar +
                  "|2024-01-04 10:00,0.25,-0.50,0.50,-0.25,57.0\n" + kLower +
                  "|2024-01-05 10:00,0.00,0.00,0,0.00,0.00,0,55.0,Pass\n" + kAnn +
                  "|2024-01-06 10:00,0.00,-0.25,5,0.25,-0.25,15,58.5,Pass\n");
    EXPECT_EQ(column("tableViewSearchResult", 1), (QStringList{"Ann", "Bo|b", "amy"}));
    for (int r = 0; r < 3; ++r) {
        EXPECT_FALSE(markShown(r)) << r;
    }

    // With the file gone the delete says so after the confirmation.
    tapCell("tableViewSearchResult", 0, 0);
    ASSERT_TRUE(QFile::remove(rig::boardFile(kResult)));
    QString confirm;
    expectBox(&confirm, "buttonLeft1");
    expectBox(&seen);
    rig::tap("buttonHistoryDelete");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "Open File Error");
    rig::tap("buttonHistoryReturn");
}

TEST(HistoryPage, LinesThatAreNoWholeRecordAreListedAndDeletedWithTheirPerson)
{
    // Kim's only line has 7 test items; Ann has a torn line after her
    // record; Zed's torn line and a line cut before its "|" belong to others.
    const QString kim = QStringLiteral("Kim,Male,2016-06-06");
    const QStringList lines = {
        kZed + "|2024-01-01 10:00,1.00,-0.50,90,1.25,-0.75,80,60.0,Pass",  // 0
        kAnn + "|2024-01-02 10:00,0.50,-0.25,10,0.75,-0.25,20,58.0,Refer", // 1
        kAnnLonger + "|2024-01-03 10:00,2.00,-1.00,45,2.00,-1.00,50,59.0", // 2
        kBar + "|2024-01-04 10:00,0.25,-0.50,0.50,-0.25,57.0",             // 3
        kim + "|2024-01-05 10:00,0.50,-0.25,10,0.75,-0.25,58.0",           // 4
        kAnn + "|2024-01-06 10:00,0.0",                                    // 5
        kZed + "|2024-01-07 1",                                            // 6
        QStringLiteral("amy,Fem"),                                         // 7
    };
    auto file = [&lines](std::initializer_list<int> kept) {
        QString text;
        for (const int i : kept) {
            text += lines.at(i) + '\n';
        }
        return text;
    };
    writeBoardFile(kResult, file({0, 1, 2, 3, 4, 5, 6, 7}).toUtf8());
    rig::tap("buttonHistory");
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 1);
    EXPECT_EQ(column("tableViewSearchResult", 1),
              (QStringList{"Ann", "Ann,Female,2019-01-01", "Bo|b", "Kim", "Zed Otto", "amy"}));
    EXPECT_EQ(column("tableViewSearchResult", 2),
              (QStringList{"Female", "Male", "Male", "Male", "Male", "Fem"}));

    // Kim's test shows as one empty row; the torn lines of Ann and Zed as an
    // empty row before their whole records.
    const struct {
        QString key;
        int rows;
    } details[] = {{kim, 1}, {kAnn, 2}, {kZed, 2}};
    for (const auto& d : details) {
        tapCell("tableViewSearchResult", personRow(d.key), 1);
        ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 4);
        EXPECT_EQ(rows("tableViewUserDetail"), d.rows) << d.key.toStdString();
        for (int col = 0; col < 9; ++col) {
            EXPECT_EQ(cell("tableViewUserDetail", 0, col), "") << d.key.toStdString();
        }
        rig::tap("buttonUserDetailReturn");
    }
    tapCell("tableViewSearchResult", personRow(kAnn), 1);
    EXPECT_EQ(cell("tableViewUserDetail", 1, 0), "2024-01-02 10:00");
    rig::tap("buttonUserDetailReturn");

    // Deleting Ann and Kim removes all their lines, torn ones included, and
    // keeps every line of the others, torn ones included.
    tapCell("tableViewSearchResult", personRow(kAnn), 0);
    tapCell("tableViewSearchResult", personRow(kim), 0);
    QString seen;
    expectBox(&seen, "buttonLeft1");
    rig::tap("buttonHistoryDelete");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(boardText(kResult), file({0, 2, 3, 6, 7}));
    EXPECT_EQ(column("tableViewSearchResult", 1),
              (QStringList{"Ann,Female,2019-01-01", "Bo|b", "Zed Otto", "amy"}));

    // The cut line is listed, so it can be deleted too.
    tapCell("tableViewSearchResult", 3, 0);
    expectBox(&seen, "buttonLeft1");
    rig::tap("buttonHistoryDelete");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(boardText(kResult), file({0, 2, 3, 6}));
    rig::tap("buttonHistoryReturn");
}

QByteArray boardBytes(const QString& devicePath)
{
    QFile f(rig::boardFile(devicePath));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file as a power cut and old software leave it: a line torn by zeros
// in the middle, a name in Latin-1, a line ending in "\r\n". Every record
// after the zeros is listed, found and shown; a delete takes out the lines
// of the marked persons and leaves every other byte as it was.
TEST(HistoryPage, RecordsAfterZeroBytesAreListedAndDeleteKeepsEveryOtherByte)
{
    const QByteArray zed1 =
        kZed.toUtf8() + "|2024-01-01 10:00,1.00,-0.50,90,1.25,-0.75,80,60.0,Pass\n";
    const QByteArray muller =
        "M\xfcller,Male,2015-05-05|2024-01-02 10:00,0.25,0,0,0.25,0,0,57.0,Pass\n";
    const QByteArray annCrLf =
        kAnn.toUtf8() + "|2024-01-03 10:00,0.50,-0.25,10,0.75,-0.25,20,58.0,Refer\r\n";
    const QByteArray zed2 =
        kZed.toUtf8() + "|2024-01-04 10:00,1.00,-0.50,90,1.25,-0.75,80,60.0,Pass\n";
    const QByteArray nul =
        QByteArray("Nul") + '\0' + "Byte,Male,2014-04-04|2024-01-05 10:00,1,2,3,4,5\n";
    const QByteArray after = "After,Female,2020-02-02|2024-01-06 10:00,0.25,-0.25,5,0.25,-0.25,"
                             "15,56.0,Refer\n";
    const QByteArray before = boardBytes(kResult);
    writeBoardFile(kResult, zed1 + muller + annCrLf + zed2 + nul + after);
    rig::tap("buttonHistory");
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 1);
    // The zero ends its own line only: "Nul" is what is left of it.
    EXPECT_EQ(column("tableViewSearchResult", 1),
              (QStringList{"After", "Ann", QStringLiteral("M\uFFFDller"), "Nul", "Zed Otto"}));

    // Found by a search, and shown on its own page.
    expectKeyboard(QStringLiteral("After"));
    rig::tap("editSearch");
    rig::tap("buttonSearch");
    ASSERT_TRUE(rig::allPopupsSeen());
    const QStringList found = column("tableViewSearchResult", 1);
    expectKeyboard(QString(), 5);
    rig::tap("editSearch");
    rig::tap("buttonSearch");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(found, QStringList{"After"});
    const int afterRow = personRow(QStringLiteral("After,Female,2020-02-02"));
    EXPECT_GE(afterRow, 0);
    if (afterRow >= 0) {
        tapCell("tableViewSearchResult", afterRow, 1);
        EXPECT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 4);
        EXPECT_EQ(rows("tableViewUserDetail"), 1);
        EXPECT_EQ(cell("tableViewUserDetail", 0, 0), "2024-01-06 10:00");
        EXPECT_EQ(cell("tableViewUserDetail", 0, 8), "Refer");
        rig::tap("buttonUserDetailReturn");
    }

    QString seen;
    tapCell("tableViewSearchResult", personRow(kZed), 0);
    expectBox(&seen, "buttonLeft1");
    rig::tap("buttonHistoryDelete");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(boardBytes(kResult), muller + annCrLf + nul + after);
    EXPECT_EQ(column("tableViewSearchResult", 1),
              (QStringList{"After", "Ann", QStringLiteral("M\uFFFDller"), "Nul"}));

    // One record, a power cut's zeros and two screenings after them.
    const QByteArray zeros = QByteArray(4096, '\0') + '\n';
    writeBoardFile(kResult, zed1 + zeros + annCrLf + after);
    rig::tap("buttonSearch");
    EXPECT_EQ(column("tableViewSearchResult", 1), (QStringList{"After", "Ann", "Zed Otto"}));
    tapCell("tableViewSearchResult", personRow(kZed), 0);
    expectBox(&seen, "buttonLeft1");
    rig::tap("buttonHistoryDelete");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(boardBytes(kResult), zeros + annCrLf + after);

    // Every listed person deleted: the zeros are nobody's and stay.
    EXPECT_EQ(rows("tableViewSearchResult"), 2);
    if (rows("tableViewSearchResult") > 0) {
        rig::tap("buttonSelectAll");
        expectBox(&seen, "buttonLeft1");
        rig::tap("buttonHistoryDelete");
        ASSERT_TRUE(rig::allPopupsSeen());
        EXPECT_EQ(boardBytes(kResult), zeros);
        EXPECT_EQ(rows("tableViewSearchResult"), 0);
    }
    rig::tap("buttonHistoryReturn");
    writeBoardFile(kResult, before); // the history the later tests work on
}

// --- settings -------------------------------------------------------------------

CamCfg storedSettings()
{
    CamCfg cfg;
    cfg.currentCFG = boardText(kConfig);
    cfg.parseCurrentCFG();
    return cfg;
}

// The settings the pages change, in one line, so that what config.txt holds
// and what a started screener took from it read alike.
const char* const kSettingNames[] = {"zone",  "screen",   "shutdown",  "region", "criterion",
                                     "pitch", "distance", "reporting", "auto"};

QString settingsLine(const QStringList& values)
{
    QStringList items;
    for (int i = 0; i < values.size(); ++i) {
        items << QString::fromLatin1(kSettingNames[i]) + QLatin1Char('=') + values.at(i);
    }
    return items.join(QLatin1Char(' '));
}

QString storedSettingsLine()
{
    const CamCfg cfg = storedSettings();
    return settingsLine({cfg.timeZone, cfg.clockScreen, cfg.clockShutdown, cfg.region, cfg.criteria,
                         cfg.paramPitch, cfg.paramDistance, cfg.emailReporting, cfg.autoStart});
}

// What a freshly started screener reads back from the board's files: the
// program's start-up in a process of its own.
QString afterRestart()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PAGES_TEST_RESTART_ROOT", rig::boardRoot());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    EXPECT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    return out.section("SETTINGS ", 1).trimmed();
}

TEST(SettingsPages, EachSettingIsSavedAtOnceTakesEffectAndSurvivesARestart)
{
    g_update = new UpdateServer();
    g_update->release("india", g_pData->m_strVersion); // no newer one
    setDeploy(QString());
    openSetupPage();

    // Screen-off and power-off times.
    rig::tap("buttonSleepTime");
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 6);
    touchInPopup("TimeDlg", "button5M");
    rig::tap("buttonClockScreen");
    touchInPopup("TimeDlg", "button1H");
    rig::tap("buttonClockShutdown");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(rig::widget<QLabel>("labelClockScreenValue")->text(), "5 Minutes");
    EXPECT_EQ(rig::widget<QLabel>("labelClockShutdownValue")->text(), "1 Hour");
    EXPECT_EQ(g_pData->m_nScreenOffMinutes, 5);
    EXPECT_EQ(g_pData->m_nShutdownMinutes, 60);
    rig::tap("buttonSleepTimeReturn");

    // Time zone: the stored time of a record moves with it.
    rig::tap("buttonZone");
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 5);
    touchInPopup("ZoneDlg", "buttonZone24");
    rig::tap("buttonTimeZone");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(rig::widget<QLabel>("labelTimeZoneZoneValue")->text(),
              "UTC+5.5: Indian Standard Time");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_EQ(g_pData->saveTestResult(), 1);
    const QString stored = boardText(kResult)
                               .split('\n', Qt::SkipEmptyParts)
                               .last()
                               .section('|', 1)
                               .section(',', 0, 0);
    const QStringList expected = {now.addSecs(19800).toString("yyyy-MM-dd hh:mm"),
                                  now.addSecs(19860).toString("yyyy-MM-dd hh:mm")};
    EXPECT_TRUE(expected.contains(stored)) << qPrintable(stored);
    rig::tap("buttonTimeZoneReturn");

    // A region number outside the four, written by hand, marks the Philippines.
    g_pData->m_nRegion = static_cast<Region>(7);
    rig::tap("buttonCountry");
    EXPECT_TRUE(sameIcon(rig::widget<QAbstractButton>("buttonSelectPhilippines")->icon(),
                         ":/pic/checkon.jpg"));
    EXPECT_TRUE(
        sameIcon(rig::widget<QAbstractButton>("buttonSelectUS")->icon(), ":/pic/checkoff.jpg"));
    rig::tap("buttonCountryReturn");
    g_pData->m_nRegion = Region::US;

    // Region: India's folder of the update server answers the check.
    rig::tap("buttonCountry");
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 8);
    EXPECT_TRUE(
        sameIcon(rig::widget<QAbstractButton>("buttonSelectUS")->icon(), ":/pic/checkon.jpg"));
    rig::tap("buttonSelectIndia2");
    EXPECT_EQ(g_pData->m_nRegion, Region::India);
    EXPECT_TRUE(
        sameIcon(rig::widget<QAbstractButton>("buttonSelectIndia")->icon(), ":/pic/checkon.jpg"));
    EXPECT_TRUE(
        sameIcon(rig::widget<QAbstractButton>("buttonSelectUS")->icon(), ":/pic/checkoff.jpg"));
    // Touching the chosen region again does not rewrite the file.
    const QDateTime written = QFileInfo(rig::boardFile(kConfig)).lastModified();
    {
        QFile f(rig::boardFile(kConfig));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(written.addSecs(-100), QFileDevice::FileModificationTime));
    }
    rig::tap("buttonSelectIndia");
    EXPECT_EQ(QFileInfo(rig::boardFile(kConfig)).lastModified(), written.addSecs(-100));
    rig::tap("buttonCountryReturn");
    QString seen;
    expectBox(&seen);
    rig::tap("buttonUpdate");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "No New Version!");
    EXPECT_TRUE(g_update->paths().contains("/v2_k52/india/version.txt"))
        << qPrintable(g_update->paths().join(' '));

    // Criterion: a child of six with +2.75 D is referred by Arnold and
    // passes by Arthur2.
    g_pData->m_dateBirthday = QDate::currentDate().addYears(-6);
    g_pData->m_strOdSph = g_pData->m_strOsSph = QStringLiteral("2.75");
    g_pData->m_strOdCyl = g_pData->m_strOsCyl = QStringLiteral("0.00");
    const Refraction r{2.75f, 2.75f, 0.0f, 0.0f};
    const int months = g_pData->getMonthofAge();
    ASSERT_EQ(applyThresholds(referralThresholds(0, months), r), ReferralResult::Refer);
    ASSERT_EQ(applyThresholds(referralThresholds(2, months), r), ReferralResult::Pass);
    rig::tap("buttonReferral");
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 3);
    EXPECT_EQ(rig::pageIndex("stackedWidgetReferral"), 2); // pageArnold
    EXPECT_EQ(g_pData->calculateReferral(), static_cast<int>(ReferralResult::Refer));
    rig::tap("buttonArnoldArthur2");
    EXPECT_EQ(rig::pageIndex("stackedWidgetReferral"), 1);
    EXPECT_EQ(rig::widget<QLabel>("labelReferral")->text(), "Arthur2");
    EXPECT_EQ(g_pData->calculateReferral(), static_cast<int>(ReferralResult::Pass));
    rig::tap("buttonArthur2Matta");
    EXPECT_EQ(rig::pageIndex("stackedWidgetReferral"), 0);
    EXPECT_EQ(rig::widget<QLabel>("labelReferral")->text(), "Matta");
    rig::tap("buttonReferralReturn");

    // Calibration and e-mail reporting.
    rig::tap("buttonParam");
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 2);
    for (int i = 0; i < 10; ++i) {
        rig::tap("buttonParamPitchSub");
    }
    for (int i = 0; i < 3; ++i) {
        rig::tap("buttonParamDistancePlus");
    }
    rig::tap("buttonParamDistanceSub");
    EXPECT_EQ(rig::widget<QLabel>("valueParamPitch")->text(), "-10");
    EXPECT_EQ(rig::widget<QLabel>("valueParamDistance")->text(), "2");
    EXPECT_EQ(g_pData->m_nPitchOffset.load(), -10);
    EXPECT_EQ(boardText("/app/CAMCFG/sensor_calibration.txt").trimmed(), "2,-10");
    EXPECT_EQ(g_pData->m_pCamCfg->emailReporting, "1"); // the rig's setting
    rig::tap("buttonParamEmailReporting");
    EXPECT_TRUE(sameIcon(rig::widget<QAbstractButton>("buttonParamEmailReporting")->icon(),
                         ":/pic/checkoff.jpg"));
    rig::tap("buttonParamReturn");

    // Automatic start, on the camera page; the child stands too far away for
    // it to start a recording meanwhile.
    backToMenu();
    ASSERT_TRUE(rig::waitFor([] { return g_pData->m_bTimeSynced.load(); }, 30000));
    rig::writeSteering("distance_mm", "2500\n");
    rig::tap("buttonHistory");
    tapCell("tableViewSearchResult", 0, 0);
    rig::tap("buttonHistoryPhoto");
    ASSERT_EQ(rig::pageIndex("stackedWidgetBase"), 3);
    EXPECT_FALSE(g_pData->m_bAutoStart);
    EXPECT_EQ(rig::widget<QAbstractButton>("buttonFocusAuto")->text(), "AUTO OFF");
    rig::tap("buttonFocusAuto");
    EXPECT_TRUE(g_pData->m_bAutoStart);
    EXPECT_EQ(rig::widget<QAbstractButton>("buttonFocusAuto")->text(), "AUTO  ON");
    rig::tap("buttonCameraReturn");
    rig::removeSteering("distance_mm");
    ASSERT_EQ(rig::pageIndex("stackedWidgetBase"), 1);
    ASSERT_TRUE(g_pData->m_bAutoStart);

    const QString saved = "zone=5.5 screen=5 shutdown=60 region=1 criterion=1 pitch=-10 "
                          "distance=2 reporting=0 auto=1";
    EXPECT_EQ(storedSettingsLine(), saved);
    EXPECT_EQ(afterRestart(), saved);
}

TEST(SettingsPages, RestoreKeepsCalibrationAndHistoryAndShowsWhatIsInForce)
{
    const QString history = boardText(kResult);
    ASSERT_FALSE(history.isEmpty());
    openSetupPage();
    // The parameter page showed the address and reporting off before.
    rig::tap("buttonParam");
    rig::tap("buttonParamEmailReporting");
    EXPECT_EQ(g_pData->m_pCamCfg->emailReporting, "1");
    rig::tap("buttonParamReturn");

    QString seen;
    expectBox(&seen, "buttonRight1"); // "No" keeps everything
    rig::tap("buttonFactory");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "Restore");
    EXPECT_EQ(storedSettings().region, "1");

    expectBox(&seen, "buttonLeft1");
    rig::tap("buttonFactory_2");
    ASSERT_TRUE(rig::allPopupsSeen());
    // Every position takes its default; the offsets in force still come
    // from the calibration file.
    EXPECT_EQ(storedSettingsLine(), "zone=0 screen=-1 shutdown=-1 region=0 criterion=0 pitch=0 "
                                    "distance=0 reporting=0 auto=0");
    const CamCfg cfg = storedSettings();
    EXPECT_EQ(g_pData->m_nRegion, Region::US);
    EXPECT_EQ(g_pData->m_nScreenOffMinutes, -1);
    EXPECT_FALSE(g_pData->m_bAutoStart);
    EXPECT_EQ(rig::widget<QLabel>("labelReferral")->text(), "Arnold");
    // Calibration and history are kept.
    EXPECT_EQ(g_pData->m_nPitchOffset.load(), -10);
    EXPECT_EQ(g_pData->m_nDistanceOffset.load(), 2);
    EXPECT_EQ(boardText("/app/CAMCFG/sensor_calibration.txt").trimmed(), "2,-10");
    EXPECT_EQ(boardText(kResult), history);

    // Every page shows what is now in force.
    rig::tap("buttonParam");
    EXPECT_EQ(rig::widget<QLabel>("labelParamEmailAddressValue")->text(), cfg.email);
    EXPECT_TRUE(sameIcon(rig::widget<QAbstractButton>("buttonParamEmailReporting")->icon(),
                         ":/pic/checkoff.jpg"));
    EXPECT_EQ(rig::widget<QLabel>("valueParamPitch")->text(), "-10");
    rig::tap("buttonParamReturn");
    rig::tap("buttonSleepTime");
    EXPECT_EQ(rig::widget<QLabel>("labelClockScreenValue")->text(), "Never");
    rig::tap("buttonSleepTimeReturn");
    rig::tap("buttonZone");
    EXPECT_EQ(rig::widget<QLabel>("labelTimeZoneZoneValue")->text(),
              "UTC+00: Universal Coordinated Time");
    rig::tap("buttonTimeZoneReturn");
    rig::tap("buttonCountry");
    EXPECT_TRUE(
        sameIcon(rig::widget<QAbstractButton>("buttonSelectUS")->icon(), ":/pic/checkon.jpg"));
    rig::tap("buttonCountryReturn");
    EXPECT_EQ(rig::widget<QAbstractButton>("buttonFocusAuto")->text(), "AUTO OFF");
    EXPECT_EQ(afterRestart(), "zone=0 screen=-1 shutdown=-1 region=0 criterion=0 pitch=-10 "
                              "distance=2 reporting=0 auto=0");
}

// --- machine ID, test print, system update --------------------------------------

QString zbarRead(const QImage& image)
{
    QTemporaryDir dir;
    QImage framed(image.width() + 40, image.height() + 40, QImage::Format_ARGB32);
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(20, 20, image);
    const QString png = dir.filePath("page.png");
    framed.scaled(framed.size() * 4).save(png);
    QProcess zbar;
    zbar.start("zbarimg", {"--quiet", "--raw", png});
    zbar.waitForFinished(30000);
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

TEST(MachineIdPage, ShowsPrinterVersionAndAQrCodeOfTheMacAddress)
{
    openSetupPage();
    rig::tap("buttonMachineID_2");
    ASSERT_EQ(rig::pageIndex("stackedWidgetNoMenu"), 7);
    // The restore emptied the printer ID: the page asks for one, and the
    // keyboard sets it.
    EXPECT_EQ(rig::widget<QLineEdit>("editPrinterID")->text(), "Please enter printer ID");
    expectKeyboard(QStringLiteral("PRN-0042"));
    rig::tap("editPrinterID");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(g_pData->m_pCamCfg->printerID, "PRN-0042");
    rig::tap("buttonMachineIDReturn");
    rig::tap("buttonMachineID");
    EXPECT_EQ(rig::widget<QLineEdit>("editPrinterID")->text(), "PRN-0042");
    EXPECT_EQ(rig::widget<QLabel>("labelMachineIDSWVersion")->text(),
              "Version: " + g_pData->m_strVersion);
    const QString mac = g_pData->m_pCommon->GetETNetMACAddress();
    if (mac.isEmpty()) {
        GTEST_SKIP() << "no network interface with an address on this machine";
    }
    const QImage grabbed = rig::widget<QWidget>("frameBarcode")->grab().toImage();
    EXPECT_EQ(zbarRead(grabbed), mac);
}

TEST(MachineIdPage, TestPrintReachesThePrinterOrSaysWhy)
{
    const int before = rig::printRecords().size();
    rig::tap("buttonPrintTestpage"); // a successful print shows nothing
    ASSERT_TRUE(rig::waitFor([&] { return rig::printRecords().size() == before + 1; }));
    EXPECT_TRUE(rig::printRecords().last().contains("PRN-0042"));

    CamCfg* cfg = g_pData->m_pCamCfg;
    const QString id = cfg->printerID;
    cfg->printerID.clear();
    QString seen;
    expectBox(&seen);
    rig::tap("buttonPrintTestpage");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "No Printer ID Config!");
    cfg->printerID = id;
    rig::tap("buttonMachineIDReturn");
}

// config.txt keeps its settings apart with "|": a typed "|" is left out of
// the line, and the pages show and use each text as the line holds it.
TEST(MachineIdPage, TypedPrinterIdAndReportAddressAreShownAndUsedAsStored)
{
    CamCfg* cfg = g_pData->m_pCamCfg;
    openSetupPage();
    rig::tap("buttonMachineID");
    ASSERT_EQ(rig::widget<QLineEdit>("editPrinterID")->text(), "PRN-0042");
    expectKeyboard(QStringLiteral("PRN-0042|a"), 8);
    rig::tap("editPrinterID");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(storedSettings().printerID, "PRN-0042a");
    EXPECT_EQ(cfg->printerID, "PRN-0042a");
    EXPECT_EQ(rig::widget<QLineEdit>("editPrinterID")->text(), "PRN-0042a");
    const int prints = rig::printRecords().size();
    rig::tap("buttonPrintTestpage");
    ASSERT_TRUE(rig::waitFor([&] { return rig::printRecords().size() == prints + 1; }));
    EXPECT_TRUE(rig::printRecords().last().contains("\"PRN-0042a\""))
        << qPrintable(rig::printRecords().last());
    // The ID the later tests print with.
    expectKeyboard(QStringLiteral("PRN-0042"), 9);
    rig::tap("editPrinterID");
    ASSERT_TRUE(rig::allPopupsSeen());
    ASSERT_EQ(cfg->printerID, "PRN-0042");
    rig::tap("buttonMachineIDReturn");

    const QString address = cfg->email;
    const QString reporting = cfg->emailReporting;
    rig::tap("buttonParam");
    auto* label = rig::widget<QLabel>("labelParamEmailAddressValue");
    const int shown = label->text() == "Please Input Email" ? 0 : label->text().size();
    expectKeyboard(QStringLiteral("nurse|x@rig.test"), shown);
    rig::tap(label);
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(storedSettings().email, "nursex@rig.test");
    EXPECT_EQ(cfg->email, "nursex@rig.test");
    EXPECT_EQ(label->text(), "nursex@rig.test");
    rig::tap("buttonParamReturn");

    cfg->email = address;
    cfg->emailReporting = reporting;
    cfg->dogenCurrentCFG();
    cfg->saveCFG2File();
}

bool rebooted()
{
    for (const QString& e : rig::boardEvents()) {
        if (e.contains("reboot")) {
            return true;
        }
    }
    return false;
}

TEST(SystemUpdate, NoNewVersionSuccessAndCorruptImage)
{
    ASSERT_EQ(g_pData->m_nRegion, Region::US);
    const QString fresh = rig::boardFile("/app/vornak.new");
    QFile::remove(fresh);

    g_update->release("us", g_pData->m_strVersion);
    QString seen;
    expectBox(&seen);
    rig::tap("buttonUpdate");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "No New Version!");

    // A newer image whose digest does not match: nothing installed, no
    // restart.
    QDir(g_update->served() + "/v2_k52/us").removeRecursively();
    g_update->release("us", "v9.0.0", 7);
    QString ask;
    expectBox(&ask, "buttonLeft1");
    expectBox(&seen);
    rig::tap("buttonUpdate_2");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(ask, "System Update");
    EXPECT_EQ(seen, "System Update Failed!");
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_FALSE(rebooted());

    // Declining downloads nothing.
    QDir(g_update->served() + "/v2_k52/us").removeRecursively();
    g_update->release("us", "v9.0.1");
    const int requests = g_update->paths().size();
    expectBox(&ask, "buttonRight1");
    rig::tap("buttonUpdate");
    ASSERT_TRUE(rig::allPopupsSeen());
    for (const QString& p : g_update->paths().mid(requests)) {
        EXPECT_FALSE(p.endsWith(".img")) << qPrintable(p);
    }

    // A good image: vornak.new beside the program, then the restart.
    expectBox(&ask, "buttonLeft1");
    expectBox(&seen);
    rig::tap("buttonUpdate");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "System Update Success!");
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_TRUE(rebooted());
    QFile::remove(fresh);
}

// --- Wi-Fi --------------------------------------------------------------------------

int wifiRow(const QString& ssid)
{
    for (int r = 0; r < rows("tableViewWireless"); ++r) {
        if (cell("tableViewWireless", r, 1) == ssid) {
            return r;
        }
    }
    return -1;
}

QString wifiFlags(const QString& ssid)
{
    const int r = wifiRow(ssid);
    if (r < 0) {
        return QStringLiteral("missing");
    }
    return cell("tableViewWireless", r, 5) + cell("tableViewWireless", r, 6) +
           cell("tableViewWireless", r, 7);
}

// Waits until the Wi-Fi page lists `ssid` with connected, secured and saved
// flags as given ("101": connected, open, saved).
bool waitForWifi(const QString& ssid, const QString& flags)
{
    if (rig::waitFor([&] { return wifiFlags(ssid) == flags; }, kJoinMs)) {
        return true;
    }
    // What the page and the board's Wi-Fi held when the wait gave up.
    QString listed;
    for (int r = 0; r < rows("tableViewWireless"); ++r) {
        listed += cell("tableViewWireless", r, 1) + QLatin1Char(' ') +
                  wifiFlags(cell("tableViewWireless", r, 1)) + QLatin1Char('\n');
    }
    ADD_FAILURE() << ssid.toStdString() << " never listed as " << flags.toStdString()
                  << "\nlisted:\n"
                  << listed.toStdString() << "capture state " << g_pData->m_nCaptureState
                  << ", page " << rig::pageIndex("stackedWidgetBase") << "\nsaved:\n"
                  << boardText(QStringLiteral("/sim/wpa_saved")).toStdString() << "running:\n"
                  << boardText(QStringLiteral("/sim/wpa_running")).toStdString() << "association:\n"
                  << boardText(QStringLiteral("/sim/wpa_assoc")).toStdString();
    return false;
}

void tapNetwork(const QString& ssid)
{
    const int r = wifiRow(ssid);
    ASSERT_GE(r, 0) << ssid.toStdString();
    tapCell("tableViewWireless", r, 1);
}

TEST(WifiPage, JoinsSecuredAndOpenNetworksSwitchesAndDeletes)
{
    rig::writeSteering(
        "networks",
        "02:00:00:00:00:01\t2412\t-45\t[WPA2-PSK-CCMP][ESS]\tClinic-WiFi\tscreening2024\n"
        "02:00:00:00:00:02\t2437\t-62\t[WPA2-PSK-CCMP][ESS]\tLab 5G\tlab-pass-77\n"
        "02:00:00:00:00:03\t2462\t-75\t[ESS]\tClinic Guest\n");
    openSetupPage();
    rig::tap("buttonWIFI");
    ASSERT_EQ(rig::pageIndex("stackedWidgetBase"), 2);
    ASSERT_TRUE(waitForWifi("Clinic-WiFi", "111"));
    ASSERT_TRUE(waitForWifi("Lab 5G", "010"));
    ASSERT_TRUE(waitForWifi("Clinic Guest", "000"));

    QString seen;
    // A cancelled passphrase popup changes nothing.
    g_pData->m_bWifiRefresh = false;
    touchInPopup("WifiPwdDlg", "buttonCancel");
    tapNetwork("Lab 5G");
    ASSERT_TRUE(rig::allPopupsSeen());

    // The right one joins and saves.
    expectEntry("WifiPwdDlg", "editPassword", QStringLiteral("lab-pass-77"), "buttonConnect");
    tapNetwork("Lab 5G");
    ASSERT_TRUE(rig::allPopupsSeen());
    ASSERT_TRUE(waitForWifi("Lab 5G", "111"));
    EXPECT_TRUE(waitForWifi("Clinic-WiFi", "011"));

    // An open network after the warning.
    expectBox(&seen, "buttonRight1");
    tapNetwork("Clinic Guest");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "Connect to the unsafe network?|Clinic Guest");
    ASSERT_TRUE(waitForWifi("Clinic Guest", "101"));

    // Back to a saved one.
    expectBox(&seen, "buttonRight");
    tapNetwork("Clinic-WiFi");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "Connect to Network|Clinic-WiFi");
    ASSERT_TRUE(waitForWifi("Clinic-WiFi", "111"));

    // Delete a saved one.
    expectBox(&seen, "buttonMiddle");
    tapNetwork("Lab 5G");
    ASSERT_TRUE(rig::allPopupsSeen());
    ASSERT_TRUE(waitForWifi("Lab 5G", "010"));
    EXPECT_FALSE(boardText("/sim/wpa_saved").contains("Lab 5G"));

    // A wrong passphrase joins nothing, and the device stays where it was.
    expectEntry("WifiPwdDlg", "editPassword", QStringLiteral("not-the-one"), "buttonConnect");
    expectBox(&seen);
    tapNetwork("Lab 5G");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "Wrong Password!");
    EXPECT_FALSE(boardText("/sim/wpa_saved").contains("Lab 5G"));
    EXPECT_TRUE(waitForWifi("Clinic-WiFi", "111"));
    EXPECT_TRUE(waitForWifi("Lab 5G", "010"));
}

// On the open network, a wrong passphrase for another one: refused, the
// device stays where it was, and the saved configuration is as it was (the
// priorities the join gave included). The right passphrase straight after
// joins: the refusal went with the removed entry.
TEST(WifiPage, AWrongPassphraseLeavesTheDeviceAndTheSavedFileAsTheyWere)
{
    QString seen;
    expectBox(&seen, "buttonRight");
    tapNetwork("Clinic Guest");
    ASSERT_TRUE(rig::allPopupsSeen());
    ASSERT_TRUE(waitForWifi("Clinic Guest", "101"));
    ASSERT_TRUE(waitForWifi("Lab 5G", "010"));
    const auto savedBytes = [] {
        QFile f(rig::boardFile(QStringLiteral("/sim/wpa_saved")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    const QByteArray saved = savedBytes();

    expectEntry("WifiPwdDlg", "editPassword", QStringLiteral("not-the-one"), "buttonConnect");
    expectBox(&seen);
    tapNetwork("Lab 5G");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "Wrong Password!");
    EXPECT_EQ(savedBytes(), saved);
    EXPECT_TRUE(waitForWifi("Clinic Guest", "101"));

    expectEntry("WifiPwdDlg", "editPassword", QStringLiteral("lab-pass-77"), "buttonConnect");
    tapNetwork("Lab 5G");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_TRUE(waitForWifi("Lab 5G", "111"));

    // Left as the next test expects it: on Clinic-WiFi, Lab 5G not saved.
    expectBox(&seen, "buttonRight");
    tapNetwork("Clinic-WiFi");
    ASSERT_TRUE(rig::allPopupsSeen());
    ASSERT_TRUE(waitForWifi("Clinic-WiFi", "111"));
    expectBox(&seen, "buttonMiddle");
    tapNetwork("Lab 5G");
    ASSERT_TRUE(rig::allPopupsSeen());
    ASSERT_TRUE(waitForWifi("Lab 5G", "010"));
}

TEST(WifiPage, ServiceCodeLeadsThroughTheVersionDialogToARestart)
{
    // An unset code opens nothing, an empty passphrase included.
    setDeploy(QString());
    QString seen;
    touchInPopup("WifiPwdDlg", "buttonConnect");
    expectBox(&seen);
    tapNetwork("Lab 5G");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "Wrong Password!");
    // The join saved the entry while it ran: the list shows it gone only
    // after the next refresh.
    ASSERT_TRUE(waitForWifi("Lab 5G", "010"));

    setDeploy(QStringLiteral("tech4821"));
    QDir(g_update->served() + "/v2_k52/us").removeRecursively();

    // Without the version list the code joins nothing: after the one box no
    // other follows ("Wrong Password!" would mean the code went to the access
    // point as a passphrase).
    QString after;
    expectEntry("WifiPwdDlg", "editPassword", QStringLiteral("tech4821"), "buttonConnect");
    expectBox(&seen);
    expectBox(&after);
    tapNetwork("Lab 5G");
    EXPECT_FALSE(rig::allPopupsSeen());
    EXPECT_EQ(seen, "Version List File Download Failed!");
    EXPECT_EQ(after, QString());
    EXPECT_FALSE(boardText("/sim/wpa_running").contains("Lab 5G"));
    ASSERT_TRUE(waitForWifi("Lab 5G", "010"));

    g_update->release("us", "v9.1.0");
    const QString fresh = rig::boardFile("/app/vornak.new");
    QFile::remove(fresh);
    QFile::remove(rig::boardFile("/sim/events"));
    QString ask;
    expectEntry("WifiPwdDlg", "editPassword", QStringLiteral("tech4821"), "buttonConnect");
    rig::expectPopup("versiondlg", [](QWidget* dlg) {
        auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("comboVersion"));
        EXPECT_EQ(combo ? combo->currentText() : QString(), "v9.1.0");
        QTimer::singleShot(
            0, dlg, [dlg] { rig::tap(dlg->findChild<QWidget*>(QStringLiteral("buttonOK"))); });
        return true;
    });
    // The service dialog shows one box twice: the question, then the outcome.
    rig::expectPopup("MsgDialog", [&ask, &seen](QWidget* box) {
        if (ask.isEmpty()) {
            ask = rig::msgText(box);
            rig::pressMsgButton(box, "buttonLeft1");
            return false;
        }
        seen = rig::msgText(box);
        rig::pressMsgButton(box, "buttonMiddle1");
        // The simulated board only records the restart: the service dialog
        // stays until it is cancelled.
        QTimer::singleShot(0, [] {
            if (QWidget* dlg = tabletouch::visibleTopLevel("versiondlg")) {
                rig::tap(dlg->findChild<QWidget*>(QStringLiteral("buttonCancel")));
            }
        });
        return true;
    });
    tapNetwork("Lab 5G");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(ask, "Switch to v9.1.0");
    EXPECT_EQ(seen, "System Switch Success!");
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_TRUE(rebooted());
    // No join was tried with the code.
    EXPECT_FALSE(boardText("/sim/wpa_saved").contains("tech4821"));
    EXPECT_FALSE(boardText("/sim/wpa_saved").contains("Lab 5G"));
}

// --- settings taking effect on a screening -------------------------------------

bool onResultPage()
{
    return rig::pageIndex("stackedWidgetBase") == 1 && rig::pageIndex("stackedWidgetMain") == 0 &&
           rig::pageIndex("stackedWidgetWithMenu") == 1;
}

// On the camera page: once the preview shows and the aim is ready, the photo
// button records; true when the result page follows.
bool recordOnceAimed()
{
    if (rig::pageIndex("stackedWidgetBase") != 3) {
        return false;
    }
    if (!rig::waitFor([] {
            return rig::widget<QWidget>("labelLineC1_2")->isVisibleTo(rig::window()) &&
                   rig::widget<QLabel>("labelPhoto")->pixmap().width() == 880;
        })) {
        return false;
    }
    rig::tap("buttonPhoto");
    return rig::waitFor(onResultPage, 60000);
}

// A re-test of Zed (nine years old) from the history, recorded and judged.
// Returns the history line it stored.
QString screenZed()
{
    backToMenu();
    rig::tap("buttonHistory");
    const int row = personRow(kZed);
    EXPECT_GE(row, 0);
    tapCell("tableViewSearchResult", row, 0);
    rig::tap("buttonHistoryPhoto");
    EXPECT_TRUE(recordOnceAimed());
    return boardText(kResult).split('\n', Qt::SkipEmptyParts).last();
}

TEST(SettingsTakeEffect, CriterionChangesTheVerdictAndZoneTheStoredTime)
{
    writeBoardFile(kResult,
                   (kZed + "|2024-01-01 10:00,1.00,-0.50,90,1.25,-0.75,80,60.0,Pass\n").toUtf8());
    // +2.75 D in both eyes: Arnold refers a nine-year-old, Arthur2 does not.
    rig::writeSteering("analysis_reply", "result,2.75,2.75,0.00,0.00,58.0,90,90");
    ASSERT_EQ(g_pData->m_nReferralCriterion, 0);
    openSetupPage();
    // The calibration of the earlier test back to zero, so the child's tilt
    // is in range again.
    rig::tap("buttonParam");
    while (g_pData->m_nPitchOffset < 0) {
        rig::tap("buttonParamPitchPlus");
    }
    while (g_pData->m_nDistanceOffset > 0) {
        rig::tap("buttonParamDistanceSub");
    }
    rig::tap("buttonParamReturn");
    rig::tap("buttonZone");
    touchInPopup("ZoneDlg", "buttonZone17"); // UTC-05
    rig::tap("buttonTimeZone");
    ASSERT_TRUE(rig::allPopupsSeen());

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString arnold = screenZed();
    EXPECT_TRUE(rig::widget<QWidget>("labelResultRefer")->isVisibleTo(rig::window()));
    EXPECT_TRUE(arnold.startsWith(kZed + "|")) << qPrintable(arnold);
    EXPECT_TRUE(arnold.endsWith(",Refer")) << qPrintable(arnold);
    const QString stored = arnold.section('|', 1).section(',', 0, 0);
    const QStringList expected = {now.addSecs(-5 * 3600).toString("yyyy-MM-dd hh:mm"),
                                  now.addSecs(-5 * 3600 + 60).toString("yyyy-MM-dd hh:mm")};
    EXPECT_TRUE(expected.contains(stored)) << qPrintable(stored);

    openSetupPage();
    rig::tap("buttonReferral");
    rig::tap("buttonArnoldArthur2");
    const QString arthur2 = screenZed();
    EXPECT_TRUE(rig::widget<QWidget>("labelResultPass")->isVisibleTo(rig::window()));
    EXPECT_TRUE(arthur2.endsWith(",Pass")) << qPrintable(arthur2);
    rig::removeSteering("analysis_reply");
    backToMenu();
}

TEST(TypedNames, ANameWithSeparatorsIsScreenedListedAndDeletedAlone)
{
    // Another child whose name starts the same way, already in the file.
    const QString other = QStringLiteral("Li, Wei|2,Female,2019-03-15,Male,2017-01-01");
    writeBoardFile(kResult,
                   (other + "|2024-01-01 10:00,1.00,-0.50,90,1.25,-0.75,80,60.0,Pass\n").toUtf8());
    rig::writeSteering("analysis_reply", "result,0.25,0.50,-0.25,-0.25,57.0,10,170");
    backToMenu();
    rig::tap("buttonHome");
    expectKeyboard(QStringLiteral("Li, Wei|2"), 32);
    rig::tap("editName");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(rig::widget<QLineEdit>("editName")->text(), "Li, Wei|2");
    rig::tap("buttonFemale");
    rig::expectPopup("NumKeypadDlg", [](QWidget* keypad) {
        rig::typeOnNumKeypad(keypad, QStringLiteral("20190315"));
        return true;
    });
    rig::tap("editDate");
    ASSERT_TRUE(rig::allPopupsSeen());
    rig::tap("buttonCamera");
    ASSERT_TRUE(recordOnceAimed());
    rig::removeSteering("analysis_reply");
    const QString typedKey = QStringLiteral("Li, Wei|2,Female,2019-03-15");
    ASSERT_TRUE(
        boardText(kResult).split('\n', Qt::SkipEmptyParts).last().startsWith(typedKey + "|"));

    rig::tap("buttonHistory");
    EXPECT_EQ(column("tableViewSearchResult", 1),
              (QStringList{"Li, Wei|2", "Li, Wei|2,Female,2019-03-15"}));
    tapCell("tableViewSearchResult", personRow(typedKey), 1);
    EXPECT_EQ(rig::widget<QLabel>("labelUserDetailName")->text(), "Li, Wei|2");
    EXPECT_EQ(rows("tableViewUserDetail"), 1);
    EXPECT_EQ(cell("tableViewUserDetail", 0, 1), "0.50"); // OD sphere
    rig::tap("buttonUserDetailReturn");

    tapCell("tableViewSearchResult", personRow(typedKey), 0);
    QString seen;
    expectBox(&seen, "buttonLeft1");
    rig::tap("buttonHistoryDelete");
    ASSERT_TRUE(rig::allPopupsSeen());
    EXPECT_EQ(boardText(kResult),
              other + "|2024-01-01 10:00,1.00,-0.50,90,1.25,-0.75,80,60.0,Pass\n");
    EXPECT_EQ(column("tableViewSearchResult", 1), (QStringList{"Li, Wei|2,Female,2019-03-15"}));
    backToMenu();
}

// The restart check in a child process: the program's start-up on the
// same board, then the working values it took from the files.
int restartCheck(int argc, char** argv, const QByteArray& root)
{
    qputenv("VORNAK_ROOT", root);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GData data;
    data.Init(&app);
    const QString line = settingsLine(
        {data.m_strTimeZone, QString::number(data.m_nScreenOffMinutes),
         QString::number(data.m_nShutdownMinutes),
         QString::number(static_cast<int>(data.m_nRegion.load())),
         QString::number(data.m_nReferralCriterion), QString::number(data.m_nPitchOffset.load()),
         QString::number(data.m_nDistanceOffset.load()), data.m_pCamCfg->emailReporting,
         QString::number(data.m_bAutoStart ? 1 : 0)});
    printf("SETTINGS %s\n", qPrintable(line));
    fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray root = qgetenv("PAGES_TEST_RESTART_ROOT");
    if (!root.isEmpty()) {
        return restartCheck(argc, argv, root);
    }
    rig::start(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    delete g_update;
    rig::stop();
    return rc;
}

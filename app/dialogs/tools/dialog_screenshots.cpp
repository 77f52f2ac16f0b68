// Screenshots of every popup over a stand-in of the main window, taken from
// the X server's screen, so that what a window system without a compositor
// makes of the rounded, translucent corners is in the picture.
//
//   Xvfb :7 -screen 0 1024x600x24 &
//   DISPLAY=:7 QT_QPA_PLATFORM=xcb build/sim/app/dialogs/dialog_screenshots
//   docs/screenshots/dialogs
//
// Each popup is shown at the place its caller gives it, the screen is
// captured with ImageMagick's import once the popup is painted, and the
// popup is closed again.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "dialogs/dialogservices.h"
#include "dialogs/keypaddlg.h"
#include "dialogs/maildlg.h"
#include "dialogs/msgdialog.h"
#include "dialogs/numkeypaddlg.h"
#include "dialogs/timedlg.h"
#include "dialogs/uploaddlg.h"
#include "dialogs/uploadjob.h"
#include "dialogs/versiondlg.h"
#include "dialogs/wifipwddlg.h"
#include "dialogs/zonedlg.h"
#include "mainwindow/screenfont.h"

namespace {

QString g_outDir;

void capture(const QString& name)
{
    QApplication::processEvents();
    QTest::qWait(150); // let the X server draw what Qt has flushed
    const QString file = QDir(g_outDir).filePath(name + QStringLiteral(".png"));
    const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(file));
}

// Runs `dialog` modally and, once it has been up for a moment, `action`.
void execThen(QDialog& dialog, const std::function<void()>& action)
{
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &dialog, action);
    timer.start(300);
    dialog.exec();
}

// Shows `dialog` where its caller would, captures the screen, closes it.
void shoot(QDialog& dialog, const QString& name, const std::function<void()>& prepare = {})
{
    execThen(dialog, [&] {
        if (prepare) {
            prepare();
        }
        capture(name);
        dialog.close();
    });
}

QWidget* mainWindowStandIn()
{
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("MainDialog"));
    window->setGeometry(0, 0, 1024, 600);
    window->setStyleSheet(QStringLiteral("background-color: rgb(24, 24, 24);"));
    auto* card = new QLabel(QStringLiteral("Please enter your name"), window);
    card->setGeometry(210, 120, 600, 85);
    card->setAlignment(Qt::AlignCenter);
    card->setStyleSheet(QStringLiteral("background-color: rgb(12, 12, 12); border-radius: 8px;"
                                       "color: rgb(136, 138, 133); font: 28pt;"));
    window->show();
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    screenfont::fixLogicalDpi();
    QApplication app(argc, argv);
    screenfont::installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("wenquanyi"), 24, QFont::Normal));
    g_outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(g_outDir);

    QWidget* host = mainWindowStandIn();
    (void)QTest::qWaitForWindowExposed(host);

    DialogServices& services = DialogServices::current();
    services.versionList = [] { return QStringLiteral("v270.txt\t2.7.0\nv271.txt\t2.7.1-T\n"); };
    services.printTestPage = [] {
        QTest::qWait(1500);
        return QStringLiteral("OK");
    };

    {
        MsgDialog box;
        box.Init(QStringLiteral("Error"), QStringLiteral("Date is not valid!"), QString(),
                 QStringLiteral("OK"), QString());
        shoot(box, QStringLiteral("msgdialog-error"));
        box.Init(QStringLiteral("Power Off"), QString(), QStringLiteral("Yes"), QString(),
                 QStringLiteral("No"));
        shoot(box, QStringLiteral("msgdialog-confirm"));
        box.Init(QStringLiteral("Error"),
                 QStringLiteral("Please move the cross sign \r\nto the center"),
                 QStringLiteral("Retry"), QStringLiteral("Skip"), QStringLiteral("Cancel"));
        shoot(box, QStringLiteral("msgdialog-three"));
        box.Init(QStringLiteral("Message"),
                 QStringLiteral("Data processing failed: 550 5.7.1 Relaying denied for this "
                                "sender address"),
                 QString(), QStringLiteral("OK"), QString());
        shoot(box, QStringLiteral("msgdialog-long"));
    }
    {
        QLineEdit target;
        KeypadDlg keypad;
        keypad.pLineEdit = &target;
        keypad.move(0, 350);
        shoot(keypad, QStringLiteral("keypad-lower"));
        KeypadDlg symbols;
        symbols.pLineEdit = &target;
        symbols.move(0, 350);
        shoot(symbols, QStringLiteral("keypad-symbols"), [&] {
            symbols.findChild<QPushButton*>(QStringLiteral("buttonNumber"))->click();
            symbols.findChild<QPushButton*>(QStringLiteral("buttonShift"))->click();
        });
    }
    {
        QLineEdit date(QStringLiteral("2018-0_-__"));
        NumKeypadDlg keypad;
        keypad.pLineEdit = &date;
        keypad.nMaxLength = 10;
        keypad.move(240, 440);
        shoot(keypad, QStringLiteral("numkeypad"));
    }
    {
        MailDlg mail;
        shoot(mail, QStringLiteral("maildlg"), [&] {
            mail.findChild<QLineEdit*>(QStringLiteral("editEmail"))
                ->setText(QStringLiteral("nurse.station@clinic.example"));
        });
        WifiPwdDlg pwd;
        shoot(pwd, QStringLiteral("wifipwddlg"), [&] {
            pwd.findChild<QLineEdit*>(QStringLiteral("editPassword"))
                ->setText(QStringLiteral("passphrase"));
        });
    }
    {
        TimeDlg screen;
        screen.move(175, 344);
        shoot(screen, QStringLiteral("timedlg"));
        ZoneDlg zone;
        zone.move(20, 10);
        shoot(zone, QStringLiteral("zonedlg"));
    }
    {
        UploadDlg busy;
        busy.nJob = static_cast<int>(UploadJob::PrintTestPage);
        execThen(busy, [&busy] {
            for (int second = 0; second < 40; ++second) {
                busy.on_timer(); // as after 40 seconds
            }
            capture(QStringLiteral("uploaddlg"));
        });
    }
    {
        versiondlg service;
        shoot(service, QStringLiteral("versiondlg"));
    }
    delete host;
    return 0;
}

// The frame of the main window: construction, the 200 ms tick, idle
// screen-off and power-off, the application-wide event filter, keys, the
// power button and the slots that only navigate.

#include "mainwindow/maindialog.h"
#include "mainwindow/formpages.h"
#include "mainwindow/formpolish.h"
#include "mainwindow/formslots.h"

#include <QApplication>
#include <QDate>
#include <QDebug>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "core/camcfg.h"
#include "core/camerathread.h"
#include "core/devicethread.h"
#include "core/gdata.h"
#include "core/hwthread.h"
#include "core/monotonicclock.h"
#include "core/videothread.h"
#include "dialogs/keypaddlg.h"
#include "dialogs/msgbutton.h"
#include "dialogs/msgdialog.h"
#include "dialogs/numkeypaddlg.h"
#include "dialogs/uploaddlg.h"
#include "services/cmdutil.h"
#include "ui_maindialog.h"

namespace {

constexpr int kTickMs = 200;
// The splash gives way to the Wi-Fi page on the twelfth tick without a
// connection.
constexpr int kSplashTicks = 10;
// The Wi-Fi page asks for a rescan every 27 ticks while it shows.
constexpr int kWifiRescanTicks = 26;
constexpr int kSecondsPerMinute = 60;
constexpr int kNever = -1;

// Page indexes, prompts and mark icons that every page shares.
using namespace form;

const QPoint kKeypadPos(0, 350);
const QPoint kNumKeypadPos(240, 440);

const char* const kDateTemplate = "____-__-__";
const char* const kTypedSheet28 = "color:rgb(136, 138, 133); font-size: 28pt";
const char* const kTypedSheet24 = "color:rgb(136, 138, 133); font-size: 24pt";
const char* const kTypedPrinterSheet = "color:rgb(136, 138, 133); background-color: rgb(24, 24, "
                                       "24);border-radius:8px; font-size: 24pt";

// Idle time is counted on the monotonic clock: setting or stepping the
// wall clock neither blanks nor powers off a device in use, nor keeps an
// unused one on.
int nowSeconds()
{
    return static_cast<int>(monotonic::nowSeconds());
}

} // namespace

MainDialog::MainDialog(QWidget* parent) : QDialog(parent), ui(new Ui_MainDialog)
{
    // The flags first: changing them re-parents the dialog, which would
    // polish every widget of the finished form once more.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Only the start page is on screen at first (mainwindow/formpolish.h).
    new form::PolishWhenShown(this);
    ui->setupUi(this);
    // The form leaves its slots to be connected here (formheader.cmake).
    form::connectSlotsByName(this);

    // Texts that come from people or peers are never read as mark-up.
    for (QLabel* label :
         {ui->labelNameValue, ui->labelUserName, ui->labelParamEmailAddressValue,
          ui->labelUserDetailName, ui->labelSPHL, ui->labelSPHR, ui->labelCYLL, ui->labelCYLR,
          ui->labelAxisL, ui->labelAxisR, ui->labelIPD, ui->labelVersion, ui->labelTime}) {
        label->setTextFormat(Qt::PlainText);
    }

    ui->labelVersion->setText(g_pData->m_strVersion);

    paramReportingShow();

    tableViewWIFIInit();
    pageSearchInit();
    pageUserDetailInit();
    pageMainInfoInputInit();

    mainTimer = new QTimer(this);
    connect(mainTimer, &QTimer::timeout, this, &MainDialog::on_timer);
    mainTimer->start(kTickMs);

    cameraThreadInit();
    videoThreadInit();
    deviceThreadInit();

    g_pData->m_pApp->installEventFilter(this);
    g_pData->FlashOff();
}

MainDialog::~MainDialog()
{
    delete ui;
    strFlag.clear();
}

void MainDialog::cameraThreadInit()
{
    cameraThread = new CameraThread();
    connect(cameraThread, &CameraThread::camera_thread_signal, this,
            &MainDialog::camera_thread_slot);
    cameraThread->start(QThread::InheritPriority);
}

void MainDialog::videoThreadInit()
{
    videoThread = new VideoThread();
    connect(videoThread, &VideoThread::video_thread_signal, this, &MainDialog::video_thread_slot);
    videoThread->start(QThread::InheritPriority);
}

void MainDialog::deviceThreadInit()
{
    deviceThread = new DeviceThread();
    connect(deviceThread, &DeviceThread::device_thread_signal, this,
            &MainDialog::device_thread_slot);
    deviceThread->start(QThread::InheritPriority);
    hwThread = new HWThread();
    hwThread->start(QThread::InheritPriority);
}

// Nothing the tick calls may wait for an answer: a nested event loop inside
// this slot would hold the timer until it returns, and with it the status
// bar, screen-off and power-off. Boxes of the tick open without waiting.
void MainDialog::on_timer()
{
    timerPageStart();
    timerShutdown();
    timerPageCamera();
    timerPageMain();
    timerPageWifi();
}

void MainDialog::timerPageStart()
{
    static int times = 0;
    if (ui->stackedWidgetBase->currentIndex() != kBasePageStart) {
        return;
    }
    if (g_pCmdUtil->wireless_is_connected()) {
        ui->stackedWidgetBase->setCurrentIndex(kBasePageMain);
    } else if (times > kSplashTicks) {
        ui->stackedWidgetBase->setCurrentIndex(kBasePageWifi);
        g_pData->m_bWifiRefresh = true;
    }
    qDebug("times = %d", times);
    ++times;
}

void MainDialog::timerShutdown()
{
    if (!g_pData->m_bTimeSynced) {
        return;
    }
    // A device waiting for a server is in use, however long the answer
    // takes; the idle time starts again when the job ends.
    if (busyJobRunning()) {
        noteActivity();
        return;
    }
    const int now = nowSeconds();
    if (lastActiveTime == 0) {
        lastActiveTime = now;
        return;
    }
    const int idle = now - lastActiveTime;
    const int shutdownMinutes = g_pData->m_nShutdownMinutes;
    if (shutdownMinutes != kNever && idle > kSecondsPerMinute * shutdownMinutes) {
        qDebug("shutdown %d %d %d", idle, lastActiveTime, shutdownMinutes);
        g_pCmdUtil->poweroff();
        return;
    }
    const int screenOffMinutes = g_pData->m_nScreenOffMinutes;
    if (screenOffMinutes != kNever && g_pData->m_nScreenOn != 0 &&
        idle > kSecondsPerMinute * screenOffMinutes) {
        qDebug("screenOff %d %d %d", idle, lastActiveTime, screenOffMinutes);
        g_pData->screenOff();
    }
}

void MainDialog::timerPageWifi()
{
    static int times = 0;
    if (ui->stackedWidgetBase->currentIndex() != kBasePageWifi) {
        return;
    }
    if (times < kWifiRescanTicks) {
        ++times;
    } else {
        times = 0;
        g_pData->m_bWifiRefresh = true;
    }
}

void MainDialog::noteActivity()
{
    if (g_pData->m_bTimeSynced) {
        lastActiveTime = nowSeconds();
    }
}

bool MainDialog::busyJobRunning()
{
    // The busy dialog shows from before its job starts until it has ended.
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget* w : windows) {
        if (w->isVisible() && qobject_cast<const UploadDlg*>(w) != nullptr) {
            return true;
        }
    }
    return false;
}

bool MainDialog::popupOpen()
{
    return QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

void MainDialog::saveSettings()
{
    CamCfg* cfg = g_pData->m_pCamCfg;
    cfg->dogenCurrentCFG();
    // The line leaves out what it cannot hold (a typed "|"); what stays in
    // force is what a restart would read.
    cfg->parseCurrentCFG();
    cfg->saveCFG2File();
}

bool MainDialog::eventFilter(QObject* obj, QEvent* event)
{
    // A job that blocked the thread (the mailer) ran until now.
    if (event->type() == QEvent::Hide && qobject_cast<UploadDlg*>(obj) != nullptr) {
        noteActivity();
    }
    if (event->type() == QEvent::MouseButtonPress) {
        noteActivity();
        // The application sees one press for the window and again for the
        // widget below it: the first one wakes the screen and is consumed,
        // so neither the widget nor a popup ever sees the waking touch.
        if (g_pData->m_nScreenOn == 0) {
            g_pData->screenOn();
            return true;
        }
        if (openKeypadFor(obj)) {
            return true;
        }
    }
    if (obj == this && event->type() == QEvent::Show) {
        qDebug("QEvent::Show");
        labelReferralInit();
    }
    return QDialog::eventFilter(obj, event);
}

bool MainDialog::openKeypadFor(QObject* obj)
{
    CamCfg* cfg = g_pData->m_pCamCfg;
    auto fullKeypad = [](QLineEdit* edit, QObject* textObject) {
        KeypadDlg dlg;
        dlg.move(kKeypadPos);
        dlg.pLineEdit = edit;
        dlg.pTextObject = textObject;
        dlg.exec();
    };
    auto numKeypad = [](QLineEdit* edit, int maxLength) {
        NumKeypadDlg dlg;
        dlg.move(kNumKeypadPos);
        dlg.nMaxLength = maxLength;
        dlg.pLineEdit = edit;
        dlg.exec();
    };
    auto replacePrompt = [](QLineEdit* edit, const char* prompt, const char* replacement,
                            const char* sheet) {
        if (edit->text() == QLatin1String(prompt)) {
            edit->setText(QString::fromLatin1(replacement));
            edit->setStyleSheet(QString::fromLatin1(sheet));
        }
    };

    if (obj == ui->editName) {
        replacePrompt(ui->editName, kNamePrompt, "", kTypedSheet28);
        fullKeypad(ui->editName, nullptr);
        return true;
    }
    if (obj == ui->labelParamEmailAddressValue) {
        QLabel* label = ui->labelParamEmailAddressValue;
        if (label->text() == QLatin1String(kEmailPrompt)) {
            label->clear();
        }
        fullKeypad(nullptr, label);
        qDebug("Email Address: %s", qUtf8Printable(label->text()));
        cfg->email = label->text().trimmed();
        if (cfg->email.isEmpty()) {
            cfg->emailReporting = QStringLiteral("0");
            ui->buttonParamEmailReporting->setIcon(checkIcon(false));
        }
        saveSettings();
        // The address the reports go to, as stored.
        label->setText(cfg->email.isEmpty() ? QString::fromLatin1(kEmailPrompt) : cfg->email);
        return true;
    }
    if (obj == ui->editSearch) {
        fullKeypad(ui->editSearch, nullptr);
        return true;
    }
    if (obj == ui->editDate) {
        replacePrompt(ui->editDate, kDatePrompt, kDateTemplate, kTypedSheet28);
        numKeypad(ui->editDate, 10);
        g_pData->m_dateBirthday =
            QDate::fromString(ui->editDate->text(), QStringLiteral("yyyy-MM-dd"));
        if (!g_pData->m_dateBirthday.isValid()) {
            showError(QStringLiteral("Date is not valid!"));
        }
        return true;
    }
    if (obj == ui->editPrinterID) {
        replacePrompt(ui->editPrinterID, kPrinterPrompt, "", kTypedPrinterSheet);
        fullKeypad(ui->editPrinterID, nullptr);
        cfg->printerID = ui->editPrinterID->text().trimmed();
        saveSettings();
        // The ID the printouts are sent with, as stored.
        ui->editPrinterID->setText(cfg->printerID);
        return true;
    }
    struct DatePart {
        QLineEdit* edit;
        const char* prompt;
        int maxLength;
    };
    const DatePart parts[] = {
        {ui->editYear, "Year", 4}, {ui->editMonth, "Month", 2}, {ui->editDay, "Date", 2}};
    for (const DatePart& part : parts) {
        if (obj == part.edit) {
            replacePrompt(part.edit, part.prompt, "", kTypedSheet24);
            numKeypad(part.edit, part.maxLength);
            return true;
        }
    }
    return false;
}

void MainDialog::keyPressEvent(QKeyEvent* event)
{
    // Only the power key counts; every other key, Escape included, is
    // swallowed so the window never closes by a key.
    if (event->key() == Qt::Key_PowerDown) {
        noteActivity();
        if (g_pData->m_nScreenOn == 0) {
            g_pData->screenOn();
        }
    }
}

void MainDialog::keyReleaseEvent(QKeyEvent*) {}

void MainDialog::on_buttonReboot_clicked()
{
    if (askYes(QStringLiteral("Power Off"))) {
        g_pData->FlashOff();
        g_pCmdUtil->poweroff();
    }
}

void MainDialog::showError(const QString& message)
{
    MsgDialog box;
    box.Init(QStringLiteral("Error"), message, QString(), QStringLiteral("OK"), QString());
    box.exec();
}

MsgDialog* MainDialog::openBoxWithoutWaiting(const QString& title, const QString& message)
{
    auto* box = new MsgDialog;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->Init(title, message, QString(), QStringLiteral("OK"), QString());
    // Modal as exec() would make it: the window below takes no touch.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return box;
}

void MainDialog::showTitle(const QString& title)
{
    MsgDialog box;
    box.Init(title, QString(), QString(), QStringLiteral("OK"), QString());
    box.exec();
}

bool MainDialog::askYes(const QString& title)
{
    MsgDialog box;
    box.Init(title, QString(), QStringLiteral("Yes"), QString(), QStringLiteral("No"));
    box.exec();
    return box.nButtonIndex == static_cast<int>(MsgButton::Left);
}

// --- navigation -------------------------------------------------------------

void MainDialog::on_buttonSetup_clicked()
{
    ui->stackedWidgetMain->setCurrentIndex(kMainPageNoMenu);
    ui->stackedWidgetNoMenu->setCurrentIndex(kNoMenuSetup);
}

void MainDialog::on_buttonSetupReturn_clicked()
{
    ui->stackedWidgetMain->setCurrentIndex(kMainPageWithMenu);
}

void MainDialog::on_buttonHistoryReturn_clicked()
{
    ui->stackedWidgetMain->setCurrentIndex(kMainPageWithMenu);
}

void MainDialog::on_buttonHome_clicked()
{
    pageMainInfoInputInit();
    ui->stackedWidgetMain->setCurrentIndex(kMainPageWithMenu);
    ui->stackedWidgetWithMenu->setCurrentIndex(kWithMenuInfoInput);
}

void MainDialog::on_buttonReturn_clicked()
{
    ui->stackedWidgetBase->setCurrentIndex(kBasePageMain);
}

void MainDialog::on_buttonUserDetailReturn_clicked()
{
    ui->stackedWidgetNoMenu->setCurrentIndex(kNoMenuHistory);
}

void MainDialog::on_buttonParamReturn_clicked()
{
    ui->stackedWidgetNoMenu->setCurrentIndex(kNoMenuSetup);
}

void MainDialog::on_buttonCountryReturn_clicked()
{
    ui->stackedWidgetNoMenu->setCurrentIndex(kNoMenuSetup);
}

void MainDialog::on_buttonMachineIDReturn_clicked()
{
    ui->stackedWidgetNoMenu->setCurrentIndex(kNoMenuSetup);
}

void MainDialog::on_buttonSleepTimeReturn_clicked()
{
    ui->stackedWidgetNoMenu->setCurrentIndex(kNoMenuSetup);
}

void MainDialog::on_buttonTimeZoneReturn_clicked()
{
    ui->stackedWidgetNoMenu->setCurrentIndex(kNoMenuSetup);
}

void MainDialog::on_buttonReferralReturn_clicked()
{
    ui->stackedWidgetNoMenu->setCurrentIndex(kNoMenuSetup);
}

void MainDialog::on_buttonWIFI_clicked()
{
    ui->stackedWidgetBase->setCurrentIndex(kBasePageWifi);
    g_pData->m_bWifiRefresh = true;
}

void MainDialog::on_buttonWIFI_2_clicked()
{
    on_buttonWIFI_clicked();
}

void MainDialog::on_buttonParam_clicked()
{
    ui->valueParamPitch->setText(g_pData->m_pCamCfg->paramPitch);
    ui->valueParamDistance->setText(g_pData->m_pCamCfg->paramDistance);
    ui->stackedWidgetNoMenu->setCurrentIndex(kNoMenuParam);
}

void MainDialog::on_buttonParam_2_clicked()
{
    on_buttonParam_clicked();
}

void MainDialog::on_buttonCamera_pressed() {}
void MainDialog::on_buttonCamera_released() {}
void MainDialog::on_buttonHistory_pressed() {}
void MainDialog::on_buttonHistory_released() {}
void MainDialog::on_buttonHome_pressed() {}
void MainDialog::on_buttonHome_released() {}
void MainDialog::on_buttonSetup_pressed() {}
void MainDialog::on_buttonSetup_released() {}

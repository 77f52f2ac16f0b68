// The status bar of the main page: Wi-Fi strength, local time and battery,
// refreshed every seventh tick while the main page shows.

#include <QPixmap>

#include "core/gdata.h"
#include "dialogs/msgdialog.h"
#include "mainwindow/formpages.h"
#include "mainwindow/maindialog.h"
#include "mainwindow/statusicons.h"
#include "ui_maindialog.h"

namespace {
constexpr int kRefreshTicks = 5;
} // namespace

void MainDialog::timerPageMain()
{
    static int times = 0;
    if (ui->stackedWidgetBase->currentIndex() != form::kBasePageMain) {
        return;
    }
    if (times > kRefreshTicks) {
        times = 0;
        labelWirelessShow();
        labelTimeShow();
        labelBatteryShow();
    } else {
        ++times;
    }
}

void MainDialog::labelWirelessShow()
{
    const QString icon = statusbar::wifiIcon(g_pData->m_nRssi);
    ui->labelMainSignal->setPixmap(icon.isEmpty() ? QPixmap() : QPixmap(icon));
}

void MainDialog::labelTimeShow()
{
    if (!g_pData->m_bTimeSynced) {
        return;
    }
    const QString text = g_pData->getLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    ui->labelTime->setText(text);
    ui->labelTimeZoneTimeValue->setText(text);
}

void MainDialog::labelBatteryShow()
{
    const int percent = g_pData->getBatteryPercent();
    const bool usb = g_pData->getUSBPresentState() != 0;
    if (usb) {
        g_pData->m_nBatteryLevel = statusbar::chargingLevel(g_pData->m_nBatteryLevel, percent);
    } else {
        g_pData->m_nBatteryLevel = statusbar::dischargingLevel(percent);
    }
    ui->labelBattery->setPixmap(QPixmap(statusbar::batteryIcon(g_pData->m_nBatteryLevel)));

    // The warning disarms whether or not it is shown: one still unanswered
    // stands for this one too.
    if (statusbar::LowBatteryWarning::update(batteryLowAlarm, percent, usb) && !lowBatteryBox) {
        lowBatteryBox = openBoxWithoutWaiting(QStringLiteral("Low Battery"),
                                              QStringLiteral("20% battery remaining"));
    }
}

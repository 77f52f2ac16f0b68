// The machine-ID page (printer ID, software version, the MAC address as a QR
// code), the test print and the system update.

#include <QDebug>
#include <QPixmap>

#include "core/camcfg.h"
#include "core/gdata.h"
#include "dialogs/uploaddlg.h"
#include "dialogs/uploadjob.h"
#include "mainwindow/formpages.h"
#include "mainwindow/maindialog.h"
#include "mainwindow/qrcodeimage.h"
#include "services/cmdutil.h"
#include "services/common.h"
#include "services/firmwareupdate.h"
#include "ui_maindialog.h"

namespace {

const char* const kPrinterPromptSheet =
    "color:rgb(36, 36, 36); background-color: rgb(24, 24, 24);border-radius:8px; font-size: 24pt";

} // namespace

void MainDialog::on_buttonMachineID_clicked()
{
    pageMachineIDShow();
    ui->stackedWidgetNoMenu->setCurrentIndex(form::kNoMenuMachineID);
}

void MainDialog::on_buttonMachineID_2_clicked()
{
    on_buttonMachineID_clicked();
}

void MainDialog::pageMachineIDShow()
{
    const QString printerID = g_pData->m_pCamCfg->printerID;
    // The prompt stands in for a missing ID. openKeypadFor compares the field with this same
    // prompt text to clear it and switch to the typed look before the keypad opens.
    if (printerID.isEmpty()) {
        ui->editPrinterID->setText(QString::fromLatin1(form::kPrinterPrompt));
        ui->editPrinterID->setStyleSheet(QString::fromLatin1(kPrinterPromptSheet));
    } else {
        ui->editPrinterID->setText(printerID);
    }
    labelMachineIDShow();
    ui->labelMachineIDSWVersion->setText(QStringLiteral("Version: ") + g_pData->m_strVersion);
}

void MainDialog::labelMachineIDShow()
{
    QLabel* label = ui->labelMachineIDBarcode;
    const QImage code = qrCodeImage(g_pData->m_pCommon->GetETNetMACAddress(), label->size());
    // A text that cannot be encoded gives a null image; the label then keeps what it showed
    // before.
    if (code.isNull()) {
        return;
    }
    label->setPixmap(QPixmap::fromImage(code));
}

void MainDialog::on_buttonPrintTestpage_clicked()
{
    printOnCloudPrinter(UploadJob::PrintTestPage);
}

void MainDialog::printOnCloudPrinter(UploadJob job)
{
    // The stored setting decides, not the text of the field, so the prompt shown for a missing ID
    // never passes as one.
    if (g_pData->m_pCamCfg->printerID.isEmpty()) {
        showTitle(QStringLiteral("No Printer ID Config!"));
        return;
    }
    UploadDlg print;
    print.nJob = static_cast<int>(job);
    // Blocks until the dialog closes, so strReply is read only afterwards. While the dialog is
    // visible, timerShutdown counts the device as in use.
    print.exec();
    // Only the exact reply "OK" counts as printed; an empty reply or any other text ends in the
    // failure box.
    if (print.strReply != QLatin1String("OK")) {
        showTitle(QStringLiteral("Connect to Server Failed!"));
    }
}

void MainDialog::on_buttonUpdate_clicked()
{
    UploadDlg check;
    check.nJob = static_cast<int>(UploadJob::CheckVersion);
    check.exec();
    // The sign carries the outcome: below 0 the check failed, 0 means nothing newer, and above 0
    // leads on to the question.
    const int result = check.nVersionResult;
    qDebug("VERSION CHECK result: %d", result);
    if (result < 0) {
        showTitle(QStringLiteral("Version Check Failed!"));
        return;
    }
    if (result == 0) {
        showTitle(QStringLiteral("No New Version!"));
        return;
    }
    if (!askYes(QStringLiteral("System Update"))) {
        return;
    }
    UploadDlg download;
    download.nJob = static_cast<int>(UploadJob::DownloadFirmware);
    download.exec();
    if (!download.bResult) {
        showTitle(QStringLiteral("System Update Failed!"));
        return;
    }
    // showTitle waits in exec(), so the reboot starts only once the user has closed this box.
    showTitle(QStringLiteral("System Update Success!"));
    g_pCmdUtil->reboot();
}

void MainDialog::on_buttonUpdate_2_clicked()
{
    on_buttonUpdate_clicked();
}

void MainDialog::on_buttonChinese_clicked()
{
    showTitle(QStringLiteral("Not Support Chinese Now!"));
}

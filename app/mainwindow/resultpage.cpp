// After a recording: the upload through the busy dialog, the result page
// with the verdict and its history record, the report mail and printing.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "core/camcfg.h"
#include "core/capturestate.h"
#include "core/gdata.h"
#include "core/resultrecord.h"
#include "dialogs/msgdialog.h"
#include "dialogs/uploaddlg.h"
#include "dialogs/uploadjob.h"
#include "mainwindow/formpages.h"
#include "mainwindow/maindialog.h"
#include "ui_maindialog.h"

namespace {

constexpr int kReportDelayMs = 500;
constexpr int kMaxEventPasses = 50;
constexpr int kPass = 1;

// The placeholder that the settings hold by default is no address.
bool hasReportAddress(const QString& email)
{
    const QString address = email.trimmed();
    return !address.isEmpty() && address != QLatin1String(form::kEmailPrompt);
}

} // namespace

void MainDialog::video_thread_slot(int)
{
    ui->labelLineC1->show();
    ui->labelLineC2->show();
    ui->labelLineC1_2->show();
    ui->labelLineC2_2->show();
    ui->labelNameCameraClock->hide();

    bool uploaded = false;
    {
        UploadDlg dlg;
        dlg.nJob = static_cast<int>(UploadJob::UploadVideo);
        dlg.exec();
        uploaded = dlg.bResult;
    }

    setCameraButtonsEnabled(true);

    if (uploaded) {
        g_pData->m_nCaptureState = static_cast<int>(CaptureState::Idle);
        pageResultShow();
        QTimer::singleShot(kReportDelayMs, this, &MainDialog::onSendVideoReportTimeout);
        return;
    }
    showError(g_pData->m_strPhotoResult);
    g_pData->m_nCaptureState = static_cast<int>(CaptureState::Aiming);
}

void MainDialog::pageResultShow()
{
    ui->stackedWidgetBase->setCurrentIndex(form::kBasePageMain);
    ui->stackedWidgetMain->setCurrentIndex(form::kMainPageWithMenu);
    ui->stackedWidgetWithMenu->setCurrentIndex(form::kWithMenuResult);

    ui->labelUserName->setText(g_pData->m_strUserName);
    ui->labelSPHL->setText(g_pData->m_strOdSph);
    ui->labelCYLL->setText(g_pData->m_strOdCyl);
    ui->labelAxisL->setText(g_pData->m_strOdAxis);
    ui->labelSPHR->setText(g_pData->m_strOsSph);
    ui->labelCYLR->setText(g_pData->m_strOsCyl);
    ui->labelAxisR->setText(g_pData->m_strOsAxis);
    ui->labelIPD->setText(g_pData->m_strPd);

    const bool pass = g_pData->calculateReferral() == kPass;
    ui->labelResultPass->setVisible(pass);
    ui->labelResultRefer->setVisible(!pass);
    g_pData->m_strScreeningResult = pass ? QStringLiteral("Pass") : QStringLiteral("Refer");

    const bool stored = g_pData->saveTestResult() == 1;
    shownResult = takeScreeningSnapshot(*g_pData);
    shownResult.videoIntact = true;
    shownResult.stored = stored;
    if (stored) {
        shownResult.record = latestResultLine(g_pData->readTestResult());
    } else {
        // The result stays on screen, but it is on file nowhere: say so,
        // and never mail the record that happens to be last instead.
        showTitle(QStringLiteral("Save File Error"));
    }
}

QString MainDialog::shownResultUnmailable()
{
    // The mailer sends the latest history record with the recording: both
    // must still be this screening's.
    if (!shownResult.valid || !shownResult.stored) {
        return QStringLiteral("Save File Error");
    }
    if (latestResultLine(g_pData->readTestResult()) != shownResult.record) {
        return QStringLiteral("Record not found!");
    }
    if (!shownResult.videoIntact) {
        return QStringLiteral("Video not found!");
    }
    return {};
}

void MainDialog::sendVideoReport(const QString& address)
{
    const QString refusal = shownResultUnmailable();
    if (!refusal.isEmpty()) {
        showTitle(refusal);
        return;
    }
    MsgDialog box;
    box.Init(QStringLiteral("Message"), QStringLiteral("Data is processing,please wait..."),
             QString(), QStringLiteral("Waiting..."), QString());
    box.show();
    ui->pageWithMenu->setEnabled(false);
    QCoreApplication::processEvents();

    const QString answer = g_pData->smtpSendVideoReport(address);
    // The mailer held the thread (and the tick) for as long as it ran: the
    // idle time starts now, not at the touch before it.
    noteActivity();

    // What piled up while the mailer ran (taps, ticks, thread signals).
    for (int pass = 0; pass < kMaxEventPasses; ++pass) {
        if (!QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents)) {
            break;
        }
    }

    box.Init(QStringLiteral("Message"),
             answer == QLatin1String("OK")
                 ? QStringLiteral("The pupil image has been sent to your email.")
                 : QStringLiteral("Data processing failed: ") + answer,
             QString(), QStringLiteral("OK"), QString());
    box.exec();
    ui->pageWithMenu->setEnabled(true);
}

void MainDialog::onSendVideoReportTimeout()
{
    CamCfg* cfg = g_pData->m_pCamCfg;
    if (cfg->emailReporting == QLatin1String("0") || !hasReportAddress(cfg->email)) {
        return;
    }
    // Nothing is sent automatically for a result that is not on file.
    if (!shownResult.stored) {
        return;
    }
    sendVideoReport(cfg->email);
}

void MainDialog::on_buttonMailResult_clicked()
{
    CamCfg* cfg = g_pData->m_pCamCfg;
    if (!hasReportAddress(cfg->email)) {
        showTitle(QStringLiteral("Email Address not set!"));
        return;
    }
    sendVideoReport(cfg->email);
}

void MainDialog::on_buttonPrintResult_clicked()
{
    // The printout carries the child and the values this page shows.
    restoreShownSubject();
    printOnCloudPrinter(UploadJob::PrintResult);
}

void MainDialog::restoreShownSubject()
{
    if (shownResult.valid) {
        restoreScreeningSnapshot(shownResult, *g_pData);
    }
}

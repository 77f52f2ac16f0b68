// The camera page: live preview, the distance, tilt and brightness read-outs
// with their red twins, the aiming guides, the infrared LED and photo
// buttons, the automatic start and the countdown while recording.

#include <algorithm>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QThread>

#include "core/capturestate.h"
#include "core/gdata.h"
#include "core/monotonicclock.h"
#include "dialogs/msgdialog.h"
#include "mainwindow/aimingrules.h"
#include "mainwindow/formicons.h"
#include "mainwindow/formpages.h"
#include "mainwindow/maindialog.h"
#include "ui_maindialog.h"

namespace {

// The GUI holds the preview this long before handing it back.
constexpr unsigned long kPreviewHoldMs = 15;

const char* const kFlashOn = ":/png/flashon@2x.png";
const char* const kFlashOff = ":/png/flashon_off@2x.png";
const char* const kTooBright = "Please lower the ambient \r\nbrightness to below 20";
const char* const kNotLevel = "Please move the cross sign \r\nto the center";
const char* const kAviOpenFailed = "Vedio File Open Failed!";

CaptureState captureState()
{
    return static_cast<CaptureState>(g_pData->m_nCaptureState.load());
}

void setCaptureState(CaptureState state)
{
    g_pData->m_nCaptureState = static_cast<int>(state);
}

// Shows one of a read-out's twins: the cyan pair when in range, else red.
void showTwin(QLabel* value, QLabel* caption, QLabel* valueRed, QLabel* captionRed, bool inRange,
              const QString& text)
{
    QLabel* shown = inRange ? value : valueRed;
    shown->setText(text);
    value->setVisible(inRange);
    caption->setVisible(inRange);
    valueRed->setVisible(!inRange);
    captionRed->setVisible(!inRange);
}

// The ten thick cyan guides that show a ready aim.
void showThickGuides(Ui_MainDialog* ui, bool shown)
{
    for (QLabel* guide :
         {ui->labelLineC1_2, ui->labelLineC2_2, ui->labelLineLB1_2, ui->labelLineLB2_2,
          ui->labelLineLT1_2, ui->labelLineLT2_2, ui->labelLineRB1_2, ui->labelLineRB2_2,
          ui->labelLineRT1_2, ui->labelLineRT2_2}) {
        guide->setVisible(shown);
    }
}

} // namespace

void MainDialog::pageCameraInit()
{
    ui->labelNameValue->setText(g_pData->m_strUserName);
    ui->labelBrightnessValue->setText(QString::number(g_pData->m_nExposure));
    ui->labelSharpnessValue->setText(QString::number(g_pData->m_nSharpnessSetting));

    ui->labelLineC1->show();
    ui->labelLineC2->show();
    ui->labelLineDOF->show();
    ui->labelNameCameraClock->hide();
    showThickGuides(ui, false);

    g_pData->m_nAutoStartCount = 0;
    ui->buttonFocusAuto->setText(g_pData->m_bAutoStart ? QStringLiteral("AUTO  ON")
                                                       : QStringLiteral("AUTO OFF"));
    setCaptureState(CaptureState::Aiming);
    g_pData->m_bPreviewFree = true;
}

void MainDialog::timerPageCamera()
{
    if (ui->stackedWidgetBase->currentIndex() != form::kBasePageCamera ||
        captureState() != CaptureState::Aiming) {
        return;
    }

    const int d = g_pData->m_nDistance;
    const int p = g_pData->m_nPitch;
    const int b = g_pData->m_nBrightness;
    const bool led = g_pData->m_bFlashOn;

    showTwin(ui->labelDistanceValue, ui->labelDistance, ui->labelDistanceValueRed,
             ui->labelDistanceRed, d > 0 && aiming::distanceInRange(d), aiming::distanceText(d));
    showTwin(ui->labelBrightnessValue, ui->labelBrightness, ui->labelBrightnessValueRed,
             ui->labelBrightnessRed, aiming::brightnessOk(b, led), QString::number(b));
    ui->labelSharpnessValue->setText(QString::number(g_pData->m_nSharpness));
    showTwin(ui->labelPitchValue, ui->labelPitch, ui->labelPitchValueRed, ui->labelPitchRed,
             aiming::pitchInRange(p), aiming::pitchText(p));

    if (aiming::guideFollows(p)) {
        ui->labelLineDOF->setGeometry(aiming::kGuideX, aiming::guideY(p), aiming::kGuideWidth,
                                      aiming::kGuideHeight);
    }

    const bool ready = aiming::ready(d, p, b, led);
    showThickGuides(ui, ready);
    ui->labelLineDOF->setVisible(!ready);

    if (g_pData->m_bAutoStart) {
        autoStartCamera();
    }
}

void MainDialog::autoStartCamera()
{
    // Aim held under an unanswered box does not count: the recording never
    // starts beneath a box, and after one the operator has the full time to
    // reach AUTO or the return button.
    const bool steady = captureState() == CaptureState::Aiming && !popupOpen() &&
                        aiming::ready(g_pData->m_nDistance, g_pData->m_nPitch,
                                      g_pData->m_nBrightness, g_pData->m_bFlashOn);
    if (!steady) {
        g_pData->m_nAutoStartCount = 0;
        return;
    }
    if (++g_pData->m_nAutoStartCount > aiming::kAutoStartTicks && !beginTakePhoto()) {
        openBoxWithoutWaiting(QStringLiteral("Error"), QString::fromLatin1(kAviOpenFailed));
    }
}

void MainDialog::switchFlashOff()
{
    g_pData->m_bFlashOn = false;
    ui->buttonFlash->setIcon(form::sharedIcon(QString::fromLatin1(kFlashOff)));
    g_pData->FlashOff();
}

void MainDialog::on_buttonFlash_clicked()
{
    if (g_pData->m_bFlashOn) {
        switchFlashOff();
        return;
    }
    if (aiming::brightnessOk(g_pData->m_nBrightness, false)) {
        g_pData->m_bFlashOn = true;
        ui->buttonFlash->setIcon(form::sharedIcon(QString::fromLatin1(kFlashOn)));
        g_pData->FlashOn();
        return;
    }
    showTitle(QString::fromLatin1(kTooBright));
}

void MainDialog::on_buttonPhoto_clicked()
{
    if (!aiming::pitchInRange(g_pData->m_nPitch)) {
        showTitle(QString::fromLatin1(kNotLevel));
        return;
    }
    if (aiming::brightnessOk(g_pData->m_nBrightness, g_pData->m_bFlashOn)) {
        if (!beginTakePhoto()) {
            showError(QString::fromLatin1(kAviOpenFailed));
        }
        return;
    }
    showTitle(QString::fromLatin1(kTooBright));
}

bool MainDialog::beginTakePhoto()
{
    // The recording drives the LED itself.
    if (g_pData->m_bFlashOn) {
        switchFlashOff();
    }
    if (!g_pData->AVIFileOpen()) {
        // A failure is one box; the automatic start counts from nothing again.
        g_pData->m_nAutoStartCount = 0;
        return false;
    }
    // From here the recording replaces the video of any result shown.
    shownResult.videoIntact = false;
    g_pData->m_nAutoStartCount = 0;
    setCameraButtonsEnabled(false);
    g_pData->H264Emptyqueue();
    for (QLabel* line : {ui->labelLineC1, ui->labelLineC2, ui->labelLineDOF, ui->labelLineC1_2,
                         ui->labelLineC2_2}) {
        line->hide();
    }
    ui->labelNameCameraClock->setText(QStringLiteral("3"));
    ui->labelNameCameraClock->show();
    setCaptureState(CaptureState::Recording);
    return true;
}

void MainDialog::setCameraButtonsEnabled(bool enabled)
{
    for (QWidget* w :
         {static_cast<QWidget*>(ui->buttonFocusAuto), static_cast<QWidget*>(ui->buttonFlash),
          static_cast<QWidget*>(ui->buttonPhoto), static_cast<QWidget*>(ui->buttonCameraReturn)}) {
        w->setEnabled(enabled);
    }
}

void MainDialog::camera_thread_slot(int)
{
    if (!g_pData->m_pPreviewBuffer) {
        return;
    }
    const int h = ui->labelPhoto->height();
    const int width = g_pData->m_nPreviewWidth;
    const int rows = std::max(0, (g_pData->m_nPreviewHeight - h) / 2);
    g_pData->m_pPreviewCrop = g_pData->m_pPreviewBuffer + static_cast<size_t>(width) * rows;
    g_pData->m_bPreviewFree = false;
    {
        // One byte a pixel shown as grey levels; the pixmap copies it.
        QImage image(g_pData->m_pPreviewCrop, width, h, width, QImage::Format_Grayscale8);
        ui->labelPhoto->setPixmap(QPixmap::fromImage(image));
    }
    QThread::msleep(kPreviewHoldMs);
    g_pData->m_bPreviewFree = true;

    if (captureState() == CaptureState::Recording) {
        const int seconds = static_cast<int>(monotonic::nowSeconds()) - g_pData->m_nRecordStartTime;
        const int digit = aiming::countdownDigit(seconds);
        if (digit != 0) {
            ui->labelNameCameraClock->setText(QString::number(digit));
        }
    }
}

void MainDialog::on_buttonCameraReturn_clicked()
{
    if (g_pData->m_bFlashOn) {
        switchFlashOff();
    }
    setCaptureState(CaptureState::Idle);
    ui->stackedWidgetBase->setCurrentIndex(form::kBasePageMain);
}

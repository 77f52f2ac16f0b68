// The settings pages: the referral criterion shown in the status bar.

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QPushButton>

#include "core/camcfg.h"
#include "core/gdata.h"
#include "core/referralrules.h"
#include "dialogs/timedlg.h"
#include "dialogs/zonedlg.h"
#include "mainwindow/formpages.h"
#include "mainwindow/maindialog.h"
#include "mainwindow/settingstexts.h"
#include "ui_maindialog.h"

#include <algorithm>
#include <iterator>

// Reads the criterion from GData, not from the settings, so a caller must have set
// m_nReferralCriterion first.
void MainDialog::labelReferralInit()
{
    const settingstexts::CriterionLook* look =
        settingstexts::criterionLook(g_pData->m_nReferralCriterion);
    // A criterion outside 0 to 2 has no look: the status bar keeps the caption and pixmap it had.
    if (!look) {
        return;
    }
    ui->labelReferral->setText(QString::fromLatin1(look->caption));
    ui->labelReferralIndex->setPixmap(QPixmap(QString::fromLatin1(look->indexPixmap)));
}

// --- time zone, idle times, region, criterion, calibration, switches -------

namespace {

// Set with move() before exec(), on choosers created without a parent, so these are screen
// coordinates and not positions within the page.
const QPoint kClockScreenChooserPos(175, 344);
const QPoint kClockShutdownChooserPos(175, 419);
const QPoint kZoneChooserPos(20, 10);

// Shared by the switch itself and by the factory restore, so both write the same caption.
const char* const kAutoOn = "AUTO  ON";
const char* const kAutoOff = "AUTO OFF";

} // namespace

void MainDialog::on_buttonSleepTime_clicked()
{
    labelTimeoutSettingShow();
    ui->stackedWidgetNoMenu->setCurrentIndex(form::kNoMenuSleepTime);
}

void MainDialog::on_buttonSleepTime_2_clicked()
{
    on_buttonSleepTime_clicked();
}

// Shows the working minutes in GData: 30 reads "30 Minutes", while a value outside the caption
// table, such as -1, reads "Never".
void MainDialog::labelTimeoutSettingShow()
{
    ui->labelClockScreenValue->setText(settingstexts::timeoutText(g_pData->m_nScreenOffMinutes));
    ui->labelClockShutdownValue->setText(settingstexts::timeoutText(g_pData->m_nShutdownMinutes));
}

// Serves both idle times. The caller passes the working value by reference, the label that shows
// it, and a pointer to the CamCfg member that stores it, so the three change together or not at
// all.
void MainDialog::chooseIdleTime(QPoint chooserPos, int& minutes, QLabel* label,
                                QString CamCfg::*setting)
{
    TimeDlg chooser;
    chooser.move(chooserPos);
    chooser.exec();
    // An empty text means that no span was picked: the working value, the label and the saved
    // setting all stay as they are.
    if (chooser.strTimeText.isEmpty()) {
        return;
    }
    minutes = chooser.nMinutes;
    label->setText(chooser.strTimeText);
    CamCfg* cfg = g_pData->m_pCamCfg;
    // The setting is kept as decimal text, so 10 minutes is stored as "10"; the member pointer
    // selects clockScreen or clockShutdown.
    cfg->*setting = QString::number(chooser.nMinutes);
    saveSettings();
}

void MainDialog::on_buttonClockScreen_clicked()
{
    chooseIdleTime(kClockScreenChooserPos, g_pData->m_nScreenOffMinutes, ui->labelClockScreenValue,
                   &CamCfg::clockScreen);
}

void MainDialog::on_buttonClockShutdown_clicked()
{
    chooseIdleTime(kClockShutdownChooserPos, g_pData->m_nShutdownMinutes,
                   ui->labelClockShutdownValue, &CamCfg::clockShutdown);
}

void MainDialog::on_buttonZone_clicked()
{
    // The caption is refreshed before the page is switched, so the page never opens with an
    // outdated zone.
    pageTimeZoneInit();
    ui->stackedWidgetNoMenu->setCurrentIndex(form::kNoMenuTimeZone);
}

void MainDialog::on_buttonZone_2_clicked()
{
    on_buttonZone_clicked();
}

// Used on opening the page and again after a choice; a zone that is not in the caption table shows
// as universal time.
void MainDialog::pageTimeZoneInit()
{
    ui->labelTimeZoneZoneValue->setText(settingstexts::zoneCaption(g_pData->m_strTimeZone));
}

void MainDialog::on_buttonTimeZone_clicked()
{
    ZoneDlg chooser;
    chooser.move(kZoneChooserPos);
    chooser.exec();
    // No zone picked: nothing is changed or saved.
    if (chooser.strZone.isEmpty()) {
        return;
    }
    // The working zone has to be set before pageTimeZoneInit(), which builds the caption from it
    // and not from the chooser.
    g_pData->m_strTimeZone = chooser.strZone;
    pageTimeZoneInit();
    CamCfg* cfg = g_pData->m_pCamCfg;
    cfg->timeZone = g_pData->m_strTimeZone;
    saveSettings();
}

void MainDialog::on_buttonCountry_clicked()
{
    pageCountryInit();
    ui->stackedWidgetNoMenu->setCurrentIndex(form::kNoMenuCountry);
}

void MainDialog::on_buttonCountry_2_clicked()
{
    on_buttonCountry_clicked();
}

// Redraws the check marks of the four region buttons from the given region alone, without reading
// or changing the stored one.
void MainDialog::showRegionMarks(Region region)
{
    const struct {
        Region region;
        QPushButton* button;
    } marks[] = {{Region::US, ui->buttonSelectUS},
                 {Region::India, ui->buttonSelectIndia},
                 {Region::China, ui->buttonSelectChina},
                 {Region::Philippines, ui->buttonSelectPhilippines}};
    // A number outside the four marks the Philippines.
    const bool known = std::any_of(std::begin(marks), std::end(marks),
                                   [region](const auto& m) { return m.region == region; });
    // Each button gets its icon anew, checked or not, so the mark of the region chosen before is
    // cleared in the same pass.
    for (const auto& m : marks) {
        m.button->setIcon(
            form::checkIcon(known ? m.region == region : m.region == Region::Philippines));
    }
}

void MainDialog::pageCountryInit()
{
    showRegionMarks(g_pData->m_nRegion);
}

// Takes a region into use: the working value, the marks, then the setting, stored as the
// enumerator's number in text.
void MainDialog::chooseRegion(Region region)
{
    // Tapping the region in force writes no settings. The test uses the stored value and not the
    // mark: with a number outside the four, the Philippines button is marked, yet tapping it still
    // stores Region::Philippines.
    if (g_pData->m_nRegion == region) {
        return;
    }
    g_pData->m_nRegion = region;
    showRegionMarks(region);
    CamCfg* cfg = g_pData->m_pCamCfg;
    cfg->region = QString::number(static_cast<int>(region));
    saveSettings();
}

void MainDialog::on_buttonSelectUS_clicked()
{
    chooseRegion(Region::US);
}
void MainDialog::on_buttonSelectIndia_clicked()
{
    chooseRegion(Region::India);
}
void MainDialog::on_buttonSelectChina_clicked()
{
    chooseRegion(Region::China);
}
void MainDialog::on_buttonSelectPhilippines_clicked()
{
    chooseRegion(Region::Philippines);
}
// The buttons ending in 2 choose the same regions through the same path; the marks are drawn only
// on the four buttons listed in showRegionMarks().
void MainDialog::on_buttonSelectUS2_clicked()
{
    chooseRegion(Region::US);
}
void MainDialog::on_buttonSelectIndia2_clicked()
{
    chooseRegion(Region::India);
}
void MainDialog::on_buttonSelectChina2_clicked()
{
    chooseRegion(Region::China);
}
void MainDialog::on_buttonSelectPhilippines2_clicked()
{
    chooseRegion(Region::Philippines);
}

// Opens the page that belongs to the criterion in force; the page number is not the criterion
// number, hence the lookup.
void MainDialog::on_buttonReferral_clicked()
{
    ui->stackedWidgetNoMenu->setCurrentIndex(form::kNoMenuReferral);
    ui->stackedWidgetReferral->setCurrentIndex(
        settingstexts::referralPageOf(g_pData->m_nReferralCriterion));
}

void MainDialog::on_buttonReferral_2_clicked()
{
    on_buttonReferral_clicked();
}

// Puts a criterion into force and saves it. The page changes along with it, so the nine buttons
// below need no page handling of their own.
void MainDialog::chooseCriterion(int criterion)
{
    ui->stackedWidgetReferral->setCurrentIndex(settingstexts::referralPageOf(criterion));
    // Must precede labelReferralInit(), which looks the caption and pixmap up from this field.
    g_pData->m_nReferralCriterion = criterion;
    labelReferralInit();
    CamCfg* cfg = g_pData->m_pCamCfg;
    cfg->criteria = QString::number(criterion);
    saveSettings();
}

// Nine handlers, three for each criterion: the last part of the name decides what is chosen, and
// the first part has no effect on it.
void MainDialog::on_buttonMattaArnold_clicked()
{
    chooseCriterion(static_cast<int>(ReferralCriterion::Arnold));
}
void MainDialog::on_buttonArthur2Arnold_clicked()
{
    chooseCriterion(static_cast<int>(ReferralCriterion::Arnold));
}
void MainDialog::on_buttonArnoldArnold_clicked()
{
    chooseCriterion(static_cast<int>(ReferralCriterion::Arnold));
}
void MainDialog::on_buttonMattaMatta_clicked()
{
    chooseCriterion(static_cast<int>(ReferralCriterion::Matta));
}
void MainDialog::on_buttonArthur2Matta_clicked()
{
    chooseCriterion(static_cast<int>(ReferralCriterion::Matta));
}
void MainDialog::on_buttonArnoldMatta_clicked()
{
    chooseCriterion(static_cast<int>(ReferralCriterion::Matta));
}
void MainDialog::on_buttonMattaArthur2_clicked()
{
    chooseCriterion(static_cast<int>(ReferralCriterion::Arthur2));
}
void MainDialog::on_buttonArthur2Arthur2_clicked()
{
    chooseCriterion(static_cast<int>(ReferralCriterion::Arthur2));
}
void MainDialog::on_buttonArnoldArthur2_clicked()
{
    chooseCriterion(static_cast<int>(ReferralCriterion::Arthur2));
}

// Moves the pitch offset by delta and carries the new value to the settings, the calibration
// backup and the label. From 3, a delta of -1 stores and shows "2".
void MainDialog::changePitchOffset(int delta)
{
    g_pData->m_nPitchOffset += delta;
    CamCfg* cfg = g_pData->m_pCamCfg;
    // The offset is an atomic, hence load() to get a plain number for the conversion.
    cfg->paramPitch = QString::number(g_pData->m_nPitchOffset.load());
    saveSettings();
    g_pData->backupSensorCalibrationData();
    ui->valueParamPitch->setText(cfg->paramPitch);
}

// Same steps as changePitchOffset(), for the distance offset: the working value first, then
// settings, backup and label.
void MainDialog::changeDistanceOffset(int delta)
{
    g_pData->m_nDistanceOffset += delta;
    CamCfg* cfg = g_pData->m_pCamCfg;
    cfg->paramDistance = QString::number(g_pData->m_nDistanceOffset.load());
    saveSettings();
    g_pData->backupSensorCalibrationData();
    // The label takes the stored text itself, so the page shows exactly what was saved.
    ui->valueParamDistance->setText(cfg->paramDistance);
}

void MainDialog::on_buttonParamPitchPlus_clicked()
{
    changePitchOffset(1);
}
void MainDialog::on_buttonParamPitchSub_clicked()
{
    changePitchOffset(-1);
}
void MainDialog::on_buttonParamDistancePlus_clicked()
{
    changeDistanceOffset(1);
}
void MainDialog::on_buttonParamDistanceSub_clicked()
{
    changeDistanceOffset(-1);
}

void MainDialog::on_buttonParamEmailReporting_clicked()
{
    CamCfg* cfg = g_pData->m_pCamCfg;
    // Only "0" switches reporting on; any other text counts as on and turns into "0".
    // onSendVideoReportTimeout() reads the setting the same way.
    const bool on = cfg->emailReporting == QLatin1String("0");
    cfg->emailReporting = QLatin1String(on ? "1" : "0");
    ui->buttonParamEmailReporting->setIcon(form::checkIcon(on));
    saveSettings();
}

// Shows what the settings hold at the moment of the call. An empty address appears as the prompt
// text, which hasReportAddress() in turn does not accept as an address.
void MainDialog::paramReportingShow()
{
    const CamCfg* cfg = g_pData->m_pCamCfg;
    ui->labelParamEmailAddressValue->setText(
        cfg->email.isEmpty() ? QString::fromLatin1(form::kEmailPrompt) : cfg->email);
    ui->buttonParamEmailReporting->setIcon(
        form::checkIcon(cfg->emailReporting == QLatin1String("1")));
}

void MainDialog::on_buttonFocusAuto_clicked()
{
    // The new state is kept in a local, so the working flag, the caption and the setting all
    // follow from one reading.
    const bool on = !g_pData->m_bAutoStart;
    g_pData->m_bAutoStart = on;
    // The count restarts with each switch, in both directions, so nothing counted before carries
    // over.
    g_pData->m_nAutoStartCount = 0;
    ui->buttonFocusAuto->setText(QString::fromLatin1(on ? kAutoOn : kAutoOff));
    CamCfg* cfg = g_pData->m_pCamCfg;
    cfg->autoStart = QLatin1String(on ? "1" : "0");
    saveSettings();
}

// After a confirmed restore the order matters: defaults into the settings, save, working values
// from the settings, and only then the display.
void MainDialog::on_buttonFactory_clicked()
{
    if (!askYes(QStringLiteral("Restore"))) {
        return;
    }
    CamCfg* cfg = g_pData->m_pCamCfg;
    cfg->resetDefaultCFG();
    saveSettings();
    // The working values take the defaults; the calibration file applies
    // again, so the offsets survive a restore.
    g_pData->InitConfigParameter();
    // The idle-time, time-zone, region and criterion pages are not redrawn here, because their
    // open handlers read the working values each time.
    labelReferralInit();
    // The parameter page and the camera page's switch show what is now in
    // force, not what they showed before.
    paramReportingShow();
    ui->valueParamPitch->setText(cfg->paramPitch);
    ui->valueParamDistance->setText(cfg->paramDistance);
    // Reads the working flag, so it has to come after InitConfigParameter().
    ui->buttonFocusAuto->setText(QString::fromLatin1(g_pData->m_bAutoStart ? kAutoOn : kAutoOff));
}

void MainDialog::on_buttonFactory_2_clicked()
{
    on_buttonFactory_clicked();
}

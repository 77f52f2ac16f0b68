// Subject entry: the name, sex and birthday form and the camera button.

#include <QIcon>

#include "core/gdata.h"
#include "mainwindow/formicons.h"
#include "mainwindow/formpages.h"
#include "mainwindow/maindialog.h"
#include "ui_maindialog.h"

namespace {

const char* const kPromptSheet = "color:rgb(48, 48, 48); font-size: 28pt";
const char* const kMaleOn = ":/png/mainpage/male@2x.png";
const char* const kMaleOff = ":/png/mainpage/male1@2x.png";
const char* const kFemaleOn = ":/png/mainpage/female@2x.png";
const char* const kFemaleOff = ":/png/mainpage/female1@2x.png";

// Only g_pData gets this date. The form shows the date prompt instead, and the camera button
// replaces the value with what the edit holds.
const QDate kDefaultBirthday(2020, 12, 31);

} // namespace

// Resets the form and the matching GData fields together, so that the icons, formMale and m_bMale
// all say male. The prompts are written as ordinary text of the edits, so code that reads an edit
// must tell a prompt from an entry.
void MainDialog::pageMainInfoInputInit()
{
    g_pData->m_strUserName.clear();
    g_pData->m_bMale = true;
    g_pData->m_dateBirthday = kDefaultBirthday;
    formMale = true;

    ui->editName->setText(QString::fromLatin1(form::kNamePrompt));
    ui->buttonMale->setIcon(form::sharedIcon(QString::fromLatin1(kMaleOn)));
    ui->buttonFemale->setIcon(form::sharedIcon(QString::fromLatin1(kFemaleOff)));

    ui->editDate->setText(QString::fromLatin1(form::kDatePrompt));
    ui->editYear->setText(QStringLiteral("Year"));
    ui->editMonth->setText(QStringLiteral("Month"));
    ui->editDay->setText(QStringLiteral("Date"));

    for (QLineEdit* edit : {ui->editName, ui->editDate, ui->editYear, ui->editMonth, ui->editDay}) {
        edit->setStyleSheet(QString::fromLatin1(kPromptSheet));
    }
}

void MainDialog::on_buttonMale_clicked()
{
    formMale = true;
    g_pData->m_bMale = true;
    ui->buttonMale->setIcon(form::sharedIcon(QString::fromLatin1(kMaleOn)));
    ui->buttonFemale->setIcon(form::sharedIcon(QString::fromLatin1(kFemaleOff)));
}

void MainDialog::on_buttonFemale_clicked()
{
    formMale = false;
    g_pData->m_bMale = false;
    ui->buttonMale->setIcon(form::sharedIcon(QString::fromLatin1(kMaleOff)));
    ui->buttonFemale->setIcon(form::sharedIcon(QString::fromLatin1(kFemaleOn)));
}

// On the entry page, the name, clock and date are checked in that order, and the first failure
// shows its message and returns before the camera is touched. On another page without a valid
// shownResult, GData is used as it stands.
void MainDialog::on_buttonCamera_clicked()
{
    if (ui->stackedWidgetWithMenu->currentIndex() == form::kWithMenuInfoInput) {
        // The subject recorded is the one the form shows, whatever a re-test
        // begun from the history left in GData.
        g_pData->m_strUserName = ui->editName->text().trimmed();
        // Trimming has already turned a name of blanks into an empty one. An untouched edit still
        // holds the prompt, which counts as no name.
        if (g_pData->m_strUserName.isEmpty() ||
            g_pData->m_strUserName == QLatin1String(form::kNamePrompt)) {
            showError(QStringLiteral("User Name cannot be empry!"));
            return;
        }
        if (!g_pData->m_bTimeSynced) {
            showError(QStringLiteral("Network is not ready!"));
            return;
        }
        g_pData->m_bMale = formMale;
        g_pData->m_dateBirthday =
            QDate::fromString(ui->editDate->text(), QStringLiteral("yyyy-MM-dd"));
        // Text that does not fit the pattern and days that do not exist, such as 2023-02-30, both
        // parse to an invalid date.
        if (!g_pData->m_dateBirthday.isValid()) {
            showError(QStringLiteral("Date is not valid!"));
            return;
        }
    } else if (shownResult.valid) {
        // Another screening of the child the result page shows.
        restoreScreeningSnapshot(shownResult, *g_pData);
    }
    openCamera();
}

// The page changes only after the device has opened, so a failure leaves the operator on the page
// where the button was pressed.
void MainDialog::openCamera()
{
    // A failed opening has released what it made; closing here could shut
    // a camera the video thread opened meanwhile.
    if (!g_pData->V4l2DeviceOpen()) {
        showError(QStringLiteral("Camera Open Failed!"));
        return;
    }
    ui->stackedWidgetBase->setCurrentIndex(form::kBasePageCamera);
    pageCameraInit();
}

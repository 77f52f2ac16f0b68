#include "dialogs/versiondlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "dialogs/dialogservices.h"
#include "dialogs/msgbutton.h"
#include "dialogs/msgdialog.h"
#include "dialogs/uploaddlg.h"
#include "dialogs/uploadjob.h"
#include "dialogs/versionlist.h"
#include "services/firmwareupdate.h"

namespace {

const char* const kSheetGrey28 = "color: rgb(136, 138, 133);\nfont: 28pt;";
const char* const kSheetKey = "background-color: rgb(36, 36, 36);\n"
                              "border-top-left-radius:4px;\nborder-top-right-radius:4px;\n"
                              "border-bottom-left-radius:4px;\nborder-bottom-right-radius:4px;\n"
                              "color: rgb(136, 138, 133);\nfont: 28pt;";

QString currentVersionList()
{
    const DialogServices& services = DialogServices::current();
    return services.versionList ? services.versionList() : QString();
}

} // namespace

versiondlg::versiondlg(QWidget* parent) : PopupDialog(parent), ui(new Ui_versiondlg)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("versiondlg"));
    }
    resize(625, 175);
    setStyleSheet(QStringLiteral("background-color: rgb(48,48,48);"));
    buildWidgets();
    setWindowTitle(QStringLiteral("Dialog"));
    ui->label->setText(QStringLiteral("Switch to Version"));
    ui->buttonCancel->setText(QStringLiteral("X"));
    ui->buttonOK->setText(QStringLiteral("OK"));
    QMetaObject::connectSlotsByName(this);
    finishConstruction(Dismissal::ByOwnButtons, false, false);
    versionListInit();
}

versiondlg::~versiondlg()
{
    delete ui;
}

void versiondlg::buildWidgets()
{
    ui->label = new QLabel(this);
    ui->label->setObjectName(QStringLiteral("label"));
    ui->label->setGeometry(25, 13, 313, 40);
    ui->label->setStyleSheet(QLatin1String(kSheetGrey28));

    ui->buttonCancel = new QPushButton(this);
    ui->buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    ui->buttonCancel->setGeometry(550, 13, 50, 40);
    ui->buttonCancel->setFocusPolicy(Qt::NoFocus);
    ui->buttonCancel->setStyleSheet(QLatin1String(kSheetKey));

    ui->buttonOK = new QPushButton(this);
    ui->buttonOK->setObjectName(QStringLiteral("buttonOK"));
    ui->buttonOK->setGeometry(475, 86, 113, 50);
    ui->buttonOK->setFocusPolicy(Qt::NoFocus);
    ui->buttonOK->setStyleSheet(QLatin1String(kSheetKey));

    ui->comboVersion = new QComboBox(this);
    ui->comboVersion->setObjectName(QStringLiteral("comboVersion"));
    ui->comboVersion->setGeometry(38, 88, 400, 50);
    ui->comboVersion->setFocusPolicy(Qt::NoFocus);
    ui->comboVersion->setStyleSheet(QStringLiteral(
        "background-color: rgb(24, 24, 24);\ncolor: rgb(136, 138, 133);\nfont: 28pt;"));
}

void versiondlg::versionListInit()
{
    ui->comboVersion->clear();
    ui->comboVersion->addItems(versionListLabels(currentVersionList()));
}

void versiondlg::on_buttonOK_clicked()
{
    QString key = versionListKey(currentVersionList(), ui->comboVersion->currentText());
    if (!key.isEmpty()) {
        versionSwitch(key);
    }
}

void versiondlg::on_buttonCancel_clicked()
{
    close();
}

void versiondlg::versionSwitch(QString& key)
{
    DialogServices& services = DialogServices::current();
    const int checked = services.checkVersionOf ? services.checkVersionOf(key)
                                                : static_cast<int>(VersionCheckResult::Failed);
    MsgDialog box;
    if (checked < 0) {
        box.Init(QStringLiteral("Version Check Failed!"), QString(), QString(),
                 QStringLiteral("OK"), QString());
        box.exec();
        return;
    }
    box.Init(QStringLiteral("Switch to ") + ui->comboVersion->currentText(), QString(),
             QStringLiteral("Yes"), QString(), QStringLiteral("No"));
    box.exec();
    if (box.nButtonIndex != static_cast<int>(MsgButton::Left)) {
        return;
    }

    UploadDlg download;
    download.nJob = static_cast<int>(UploadJob::DownloadFirmware);
    download.exec();
    if (!download.bResult) {
        box.Init(QStringLiteral("System Switch Failed!"), QString(), QString(),
                 QStringLiteral("OK"), QString());
        box.exec();
        return;
    }
    if (services.deleteSettings) {
        services.deleteSettings();
    }
    box.Init(QStringLiteral("System Switch Success!"), QString(), QString(), QStringLiteral("OK"),
             QString());
    box.exec();
    if (services.reboot) {
        services.reboot();
    }
}

bool versiondlg::isServiceCode(const QString& typed)
{
    const DialogServices& services = DialogServices::current();
    return matchesServiceCode(typed, services.serviceCode ? services.serviceCode() : QString());
}

#include "dialogs/versiondlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "dialogs/codeform.h"
#include "dialogs/dialogservices.h"
#include "dialogs/msgbutton.h"
#include "dialogs/msgdialog.h"
#include "dialogs/uploaddlg.h"
#include "dialogs/uploadjob.h"
#include "dialogs/versionlist.h"
#include "services/firmwareupdate.h"

namespace {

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
    using codeform::place;
    ui->label = place<QLabel>(this, "label", QRect(25, 13, 313, 40), codeform::kSheetGrey28);
    ui->buttonCancel =
        place<QPushButton>(this, "buttonCancel", QRect(550, 13, 50, 40), codeform::kSheetKey);
    ui->buttonOK =
        place<QPushButton>(this, "buttonOK", QRect(475, 86, 113, 50), codeform::kSheetKey);
    ui->comboVersion = place<QComboBox>(
        this, "comboVersion", QRect(38, 88, 400, 50),
        "background-color: rgb(24, 24, 24);\ncolor: rgb(136, 138, 133);\nfont: 28pt;");
    ui->buttonCancel->setFocusPolicy(Qt::NoFocus);
    ui->buttonOK->setFocusPolicy(Qt::NoFocus);
    ui->comboVersion->setFocusPolicy(Qt::NoFocus);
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

// The settings pages: the referral criterion shown in the status bar.

#include <QPixmap>

#include "core/gdata.h"
#include "mainwindow/maindialog.h"
#include "mainwindow/settingstexts.h"
#include "ui_maindialog.h"

void MainDialog::labelReferralInit()
{
    const settingstexts::CriterionLook* look =
        settingstexts::criterionLook(g_pData->m_nReferralCriterion);
    if (!look)
        return;
    ui->labelReferral->setText(QString::fromLatin1(look->caption));
    ui->labelReferralIndex->setPixmap(QPixmap(QString::fromLatin1(look->indexPixmap)));
}

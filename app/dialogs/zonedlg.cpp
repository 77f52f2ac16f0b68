#include "dialogs/zonedlg.h"

#include "dialogs/choices.h"
#include "ui_zonedlg.h"

ZoneDlg::ZoneDlg(QWidget* parent) : PopupDialog(parent), ui(new Ui::ZoneDlg)
{
    ui->setupUi(this);
    for (const ZoneChoice& choice : kZoneChoices) {
        onClicked(QLatin1String(choice.button), [this, &choice] {
            strZone = QLatin1String(choice.offset);
            close();
        });
    }
    finishConstruction(Dismissal::ByOutsideTap, true, true);
}

ZoneDlg::~ZoneDlg()
{
    delete ui;
}

bool ZoneDlg::eventFilter(QObject* obj, QEvent* event)
{
    applyAutoDismiss(obj, event, bShown);
    return PopupDialog::eventFilter(obj, event);
}

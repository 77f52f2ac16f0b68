#include "dialogs/timedlg.h"

#include "dialogs/choices.h"
#include "ui_timedlg.h"

TimeDlg::TimeDlg(QWidget* parent) : PopupDialog(parent), ui(new Ui::TimeDlg)
{
    ui->setupUi(this);
    for (const TimeChoice& choice : kTimeChoices) {
        onClicked(QLatin1String(choice.button), [this, &choice] {
            strTimeText = QLatin1String(choice.text);
            nMinutes = choice.minutes;
            close();
        });
    }
    finishConstruction(Dismissal::ByOutsideTap, true, true);
}

TimeDlg::~TimeDlg()
{
    delete ui;
}

bool TimeDlg::eventFilter(QObject* obj, QEvent* event)
{
    applyAutoDismiss(obj, event, bShown);
    return PopupDialog::eventFilter(obj, event);
}

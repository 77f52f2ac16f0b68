#include "dialogs/maildlg.h"

#include "dialogs/keypadonpress.h"
#include "ui_maildlg.h"

MailDlg::MailDlg(QWidget* parent) : PopupDialog(parent), ui(new Ui::MailDlg)
{
    ui->setupUi(this);
    finishConstruction(Dismissal::ByOwnButtons, true, false);
    // On the line edit, not the application: the application-wide filters
    // (the main window's, which swallows the touch that wakes a dark screen)
    // see a press first.
    ui->editEmail->installEventFilter(this);
}

MailDlg::~MailDlg()
{
    delete ui;
}

void MailDlg::on_buttonSend_clicked()
{
    bAccepted = true;
    strEmail = ui->editEmail->text();
    close();
}

void MailDlg::on_buttonCancel_clicked()
{
    bAccepted = false;
    close();
}

bool MailDlg::eventFilter(QObject* obj, QEvent* event)
{
    if (runKeypadOnPress(obj, event, ui->editEmail)) {
        return true;
    }
    return PopupDialog::eventFilter(obj, event);
}

#include "dialogs/wifipwddlg.h"

#include "dialogs/keypadonpress.h"
#include "dialogs/popupicon.h"
#include "ui_wifipwddlg.h"

WifiPwdDlg::WifiPwdDlg(QWidget* parent) : PopupDialog(parent), ui(new Ui::WifiPwdDlg)
{
    ui->setupUi(this);
    finishConstruction(Dismissal::ByOwnButtons, true, false);
    // A passphrase is a secret: it starts hidden and the eye button shows it.
    bShowPassword = false;
    ui->editPassword->setEchoMode(QLineEdit::Password);
    ui->buttonHide->setIcon(popupIcon(QStringLiteral(":/pic/pwdhide.jpg")));
    // On the line edit, not the application: the application-wide filters
    // (the main window's, which swallows the touch that wakes a dark screen)
    // see a press first.
    ui->editPassword->installEventFilter(this);
}

WifiPwdDlg::~WifiPwdDlg()
{
    delete ui;
}

void WifiPwdDlg::on_buttonConnect_clicked()
{
    bAccepted = true;
    strPassword = ui->editPassword->text();
    close();
}

void WifiPwdDlg::on_buttonCancel_clicked()
{
    bAccepted = false;
    close();
}

void WifiPwdDlg::on_buttonHide_clicked()
{
    bShowPassword = !bShowPassword;
    ui->editPassword->setEchoMode(bShowPassword ? QLineEdit::Normal : QLineEdit::Password);
    ui->buttonHide->setIcon(popupIcon(bShowPassword ? QStringLiteral(":/pic/pwdshow.jpg")
                                                    : QStringLiteral(":/pic/pwdhide.jpg")));
}

bool WifiPwdDlg::eventFilter(QObject* obj, QEvent* event)
{
    if (runKeypadOnPress(obj, event, ui->editPassword)) {
        return true;
    }
    return PopupDialog::eventFilter(obj, event);
}

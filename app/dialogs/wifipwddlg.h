#pragma once
// WifiPwdDlg: asks for the passphrase of the chosen Wi-Fi network, hidden at
// first; the eye button shows or hides it. Touching the line edit
// opens the on-screen keyboard. The caller reads bAccepted and strPassword
// (exactly as typed) after exec().

#include "dialogs/popupdialog.h"

namespace Ui {
class WifiPwdDlg;
}

class WifiPwdDlg : public PopupDialog {
    Q_OBJECT

public:
    explicit WifiPwdDlg(QWidget* parent = nullptr);
    ~WifiPwdDlg() override;

    bool eventFilter(QObject* obj, QEvent* event) override;

    QString strPassword;
    bool bAccepted = false;

private slots:
    void on_buttonConnect_clicked();
    void on_buttonCancel_clicked();
    void on_buttonHide_clicked();

private:
    bool bShowPassword = false;
    Ui::WifiPwdDlg* ui;
};

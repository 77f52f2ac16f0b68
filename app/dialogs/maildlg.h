#pragma once
// MailDlg: asks for the address the history export is mailed to. Touching
// the line edit opens the on-screen keyboard. The caller reads bAccepted and
// strEmail (exactly as typed) after exec().

#include "dialogs/popupdialog.h"

namespace Ui {
class MailDlg;
}

class MailDlg : public PopupDialog {
    Q_OBJECT

public:
    explicit MailDlg(QWidget* parent = nullptr);
    ~MailDlg() override;

    bool eventFilter(QObject* obj, QEvent* event) override;

    QString strEmail;
    bool bAccepted = false;

private slots:
    void on_buttonSend_clicked();
    void on_buttonCancel_clicked();

private:
    Ui::MailDlg* ui;
};

#pragma once
// NumKeypadDlg: the small digit keypad (525 x 125) for date entry into a
// template line edit such as "____-__-__" (see numentry.h). It closes by its
// Enter key or by a tap outside it.

#include "dialogs/popupdialog.h"

class QLineEdit;

namespace Ui {
class NumKeypadDlg;
}

class NumKeypadDlg : public PopupDialog {
    Q_OBJECT

public:
    explicit NumKeypadDlg(QWidget* parent = nullptr);
    ~NumKeypadDlg() override;

    // Enters one digit (0 to 9) into pLineEdit.
    void on_number_input(int digit);

    QLineEdit* pLineEdit = nullptr;
    bool bShown = false;
    int nMaxLength = 0;
    bool bTemplate = true;

public slots:
    bool eventFilter(QObject* obj, QEvent* event) override;

private slots:
    void on_buttonDel_clicked();
    void on_buttonEnter_clicked();

private:
    Ui::NumKeypadDlg* ui;
};

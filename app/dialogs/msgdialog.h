#pragma once
// MsgDialog: the message box through which the program shows every error,
// information and confirmation: a title, an optional message line and one,
// two or three buttons. nButtonIndex tells which button closed it (a
// MsgButton), -1 when none did.

#include "dialogs/msgbutton.h"
#include "dialogs/popupdialog.h"

namespace Ui {
class MsgDialog;
}

class MsgDialog : public PopupDialog {
    Q_OBJECT

public:
    explicit MsgDialog(QWidget* parent = nullptr);
    ~MsgDialog() override;

    // Sets the texts and the layout: an empty message shows the title alone
    // over the upper part; an empty left text gives one wide button with the
    // middle text; a left text with an empty middle gives left and right; all
    // three give three buttons. Texts are shown as plain text. May be called
    // again to reuse the box.
    void Init(const QString& title, const QString& message, const QString& left,
              const QString& middle, const QString& right);

    int nButtonIndex = -1;

private slots:
    void on_buttonLeft_clicked();
    void on_buttonLeft1_clicked();
    void on_buttonMiddle_clicked();
    void on_buttonMiddle1_clicked();
    void on_buttonRight_clicked();
    void on_buttonRight1_clicked();

private:
    void closeWith(MsgButton button);

    Ui::MsgDialog* ui;
};

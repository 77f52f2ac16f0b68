#pragma once
// KeypadDlg: the full-width on-screen keyboard (1024 x 250, placed at 0, 350
// along the bottom of the screen). It types into one target: pTextObject's
// "text" property when set, otherwise pLineEdit. Four key modes; it closes
// by its close key or by a tap outside it. Enter does nothing.

#include "dialogs/popupdialog.h"

class QLineEdit;
class QPushButton;

namespace Ui {
class KeypadDlg;
}

class KeypadDlg : public PopupDialog {
    Q_OBJECT

public:
    explicit KeypadDlg(QWidget* parent = nullptr);
    ~KeypadDlg() override;

    void LineEditAppendString(const QString& s);
    void UpdateKeypad();

    QLineEdit* pLineEdit = nullptr;
    int nKeyMode = 0; // a KeypadMode
    bool bShown = false;
    QObject* pTextObject = nullptr;

public slots:
    bool eventFilter(QObject* obj, QEvent* event) override;

private slots:
    void on_buttonDel_clicked();
    void on_buttonSpace_clicked();
    void on_buttonEnter_clicked();
    void on_buttonShift_clicked();
    void on_buttonNumber_clicked();
    void on_buttonCloseKeypad_clicked();

private:
    QPushButton* letterKey(QChar letter) const;
    void typeLetter(QChar letter);
    QString targetText() const;
    void setTargetText(const QString& text);

    Ui::KeypadDlg* ui;
};

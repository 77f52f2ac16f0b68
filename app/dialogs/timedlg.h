#pragma once
// TimeDlg: the chooser of the screen-off and power-off idle spans. A press
// stores the span's caption and minutes (-1 for "Never") and closes; a tap
// outside closes it with strTimeText still empty.

#include "dialogs/popupdialog.h"

namespace Ui {
class TimeDlg;
}

class TimeDlg : public PopupDialog {
    Q_OBJECT

public:
    explicit TimeDlg(QWidget* parent = nullptr);
    ~TimeDlg() override;

    bool bShown = false;
    QString strTimeText;
    int nMinutes = -1;

public slots:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    Ui::TimeDlg* ui;
};

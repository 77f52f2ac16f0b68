#pragma once
// ZoneDlg: the chooser of the time zone among 25 UTC offsets. A press stores
// the offset in hours as text ("5.5", "-1") and closes; a tap outside closes
// it with strZone still empty.

#include "dialogs/popupdialog.h"

namespace Ui {
class ZoneDlg;
}

class ZoneDlg : public PopupDialog {
    Q_OBJECT

public:
    explicit ZoneDlg(QWidget* parent = nullptr);
    ~ZoneDlg() override;

    bool bShown = false;
    QString strZone;

public slots:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    Ui::ZoneDlg* ui;
};

#pragma once
// versiondlg: the service dialog that installs any firmware version the
// update server lists. OK checks the chosen version's descriptor, asks for
// confirmation, downloads the image through the busy dialog, deletes the
// settings file and reboots. The Wi-Fi page opens it when the service code
// is typed as a passphrase (isServiceCode).

#include "dialogs/popupdialog.h"

class QComboBox;
class QLabel;
class QPushButton;

struct Ui_versiondlg {
    QLabel* label = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonOK = nullptr;
    QComboBox* comboVersion = nullptr;
};

class versiondlg : public PopupDialog {
    Q_OBJECT

public:
    explicit versiondlg(QWidget* parent = nullptr);
    ~versiondlg() override;

    // Fills comboVersion from the version list.
    void versionListInit();
    // The switch flow for one descriptor file.
    void versionSwitch(QString& key);

    // Whether `typed` is the service code of deploy.ini; never when the code
    // is not set.
    static bool isServiceCode(const QString& typed);

private slots:
    void on_buttonOK_clicked();
    void on_buttonCancel_clicked();

private:
    void buildWidgets();

    Ui_versiondlg* ui;
};

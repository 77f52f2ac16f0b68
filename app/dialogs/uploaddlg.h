#pragma once
// UploadDlg: the "please wait" popup that runs one network job (nJob, an
// UploadJob) for its caller in the GUI thread and stores the job's result:
// bResult (upload, firmware download), nVersionResult (version check) or
// strReply (printing, mail; "OK" means success). A one-second timer raises
// the figure below the label from 0 to at most 90 %.
//
// The job runs exactly once, as soon as the dialog has been painted, whether
// or not the window system activates it; then the dialog closes and exec()
// returns. The operations come from DialogServices::current().

#include "dialogs/popupdialog.h"

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

struct Ui_UploadDlg {
    QFrame* frame = nullptr;
    QLabel* label = nullptr;
    QLabel* labelTimer = nullptr;
    QProgressBar* progressBar = nullptr;
};

class UploadDlg : public PopupDialog {
    Q_OBJECT

public:
    explicit UploadDlg(QWidget* parent = nullptr);
    ~UploadDlg() override;

    bool eventFilter(QObject* obj, QEvent* event) override;

    bool bResult = false;
    int nVersionResult = -1; // a VersionCheckResult (services/firmwareupdate.h)
    QString strReply;
    int nJob = -1; // an UploadJob; -1 is no job
    QTimer* pProgressTimer = nullptr;
    int nProgress = 0;

public slots:
    void on_timer();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void queueJob();
    void runJob();

private:
    void buildWidgets();

    Ui_UploadDlg* ui;
    QTimer* m_pUnpaintedStart = nullptr;
    bool m_bJobQueued = false;
};

#include "dialogs/uploaddlg.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "dialogs/codeform.h"
#include "dialogs/dialogservices.h"
#include "dialogs/uploadjob.h"

namespace {

constexpr int kProgressTickMs = 1000;
constexpr int kProgressCeiling = 90;
// A window system that never exposes the dialog must not leave the job
// waiting: it starts this long after showing, painted or not.
constexpr int kUnpaintedStartMs = 1000;

// Runs `operation` into `result` when it is bound.
template <typename Result, typename Operation>
void runInto(Result& result, const Operation& operation, int job)
{
    if (!operation) {
        qWarning("UploadDlg: no operation bound for job %d", job);
        return;
    }
    result = operation();
}

} // namespace

UploadDlg::UploadDlg(QWidget* parent) : PopupDialog(parent), ui(new Ui_UploadDlg)
{
    strReply.clear();
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("UploadDlg"));
    }
    setEnabled(true);
    resize(500, 250);
    setStyleSheet(QStringLiteral("background-color: rgb(96, 94, 105);\n"));
    buildWidgets();
    setWindowTitle(QStringLiteral("Dialog"));
    ui->label->setText(QStringLiteral("Title"));
    ui->labelTimer->setText(QStringLiteral("0%"));
    QMetaObject::connectSlotsByName(this);

    finishConstruction(Dismissal::ByOwnButtons, true, true);

    bResult = false;
    nProgress = 0;
    pProgressTimer = new QTimer(this);
    connect(pProgressTimer, &QTimer::timeout, this, &UploadDlg::on_timer);
    pProgressTimer->start(kProgressTickMs);

    m_pUnpaintedStart = new QTimer(this);
    m_pUnpaintedStart->setSingleShot(true);
    connect(m_pUnpaintedStart, &QTimer::timeout, this, &UploadDlg::queueJob);
}

UploadDlg::~UploadDlg()
{
    delete ui;
}

void UploadDlg::buildWidgets()
{
    using codeform::place;
    ui->frame = place<QFrame>(this, "frame", QRect(0, 0, 500, 250),
                              "background-color: rgb(48,48,48);\nborder-top-left-radius:16px;\n"
                              "border-top-right-radius:16px;\nborder-bottom-left-radius:16px;\n"
                              "border-bottom-right-radius:16px;");
    ui->frame->setFrameShape(QFrame::StyledPanel);
    ui->frame->setFrameShadow(QFrame::Raised);

    ui->label = place<QLabel>(ui->frame, "label", QRect(0, 75, 500, 50), codeform::kSheetGrey28);
    ui->label->setAlignment(Qt::AlignCenter);

    ui->labelTimer =
        place<QLabel>(ui->frame, "labelTimer", QRect(0, 175, 500, 50), codeform::kSheetGrey24Plain);
    ui->labelTimer->setAlignment(Qt::AlignCenter);

    // In the palette: a dark groove and a cyan figure (the card's sheet alone
    // would draw the groove in the card's own colour).
    ui->progressBar = place<QProgressBar>(
        ui->frame, "progressBar", QRect(50, 138, 400, 38),
        "QProgressBar{background-color: rgb(24, 24, 24);border:none;border-radius:6px;}"
        "QProgressBar::chunk{background-color: rgb(50, 227, 233);border-radius:6px;}");
    ui->progressBar->setRange(0, 100);
    ui->progressBar->setValue(0);
    ui->progressBar->setTextVisible(false);
}

void UploadDlg::on_timer()
{
    if (nProgress < kProgressCeiling) {
        ++nProgress;
    }
    ui->labelTimer->setText(QString::number(nProgress) + QLatin1Char('%'));
    ui->progressBar->setValue(nProgress);
}

void UploadDlg::showEvent(QShowEvent* event)
{
    PopupDialog::showEvent(event);
    // The first picture already names the job: a job that blocks without
    // serving events (the mailer) leaves the screen as it was painted.
    const QString label = uploadJobLabel(nJob);
    if (!label.isEmpty()) {
        ui->label->setText(label);
    }
    if (!m_bJobQueued) {
        m_pUnpaintedStart->start(kUnpaintedStartMs);
    }
}

bool UploadDlg::eventFilter(QObject* obj, QEvent* event)
{
    // Not activation: a popup may never be activated, and an activated one
    // may not have been painted yet.
    if (obj == this && event->type() == QEvent::Paint) {
        queueJob();
    }
    return PopupDialog::eventFilter(obj, event);
}

void UploadDlg::queueJob()
{
    if (m_bJobQueued) {
        return;
    }
    m_bJobQueued = true;
    m_pUnpaintedStart->stop();
    // Queued: the paint that triggered it reaches the screen first.
    QMetaObject::invokeMethod(this, "runJob", Qt::QueuedConnection);
}

void UploadDlg::runJob()
{
    const DialogServices& services = DialogServices::current();
    const QString label = uploadJobLabel(nJob);
    if (!label.isEmpty()) {
        ui->label->setText(label);
        switch (static_cast<UploadJob>(nJob)) {
        case UploadJob::UploadVideo:
            runInto(bResult, services.uploadVideo, nJob);
            break;
        case UploadJob::DownloadFirmware:
            runInto(bResult, services.downloadFirmware, nJob);
            break;
        case UploadJob::PrintTestPage:
            runInto(strReply, services.printTestPage, nJob);
            break;
        case UploadJob::PrintResult:
            runInto(strReply, services.printResult, nJob);
            break;
        case UploadJob::CheckVersion:
            runInto(nVersionResult, services.checkVersion, nJob);
            break;
        case UploadJob::SendReport:
            runInto(strReply, services.sendReport, nJob);
            break;
        case UploadJob::SendVideoReport:
            runInto(strReply, services.sendVideoReport, nJob);
            break;
        }
    }
    close();
}

// The Wi-Fi page: the table of networks that DeviceThread's scans fill.

#include <QDebug>
#include <QHeaderView>
#include <QIcon>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QStringList>

#include "core/gdata.h"
#include "dialogs/msgbutton.h"
#include "dialogs/msgdialog.h"
#include "dialogs/versiondlg.h"
#include "dialogs/wifipwddlg.h"
#include "mainwindow/formpages.h"
#include "mainwindow/maindialog.h"
#include "services/firmwareupdate.h"
#include "ui_maindialog.h"

namespace {

constexpr int kColumns = 8;
// Status, lock and signal icons at a size a finger and an eye can find.
const QSize kIconSize(36, 36);
// Columns 4 to 7 get no width: they are there for the click handler, not for the eye. The order
// here must match kHeaders and the row built in tableViewWIFIShow.
const QList<int> kWidths = {125, 425, 100, 100, 0, 0, 0, 0};
const char* const kHeaders[kColumns] = {
    "status",      "ssid",         "mode",       "signal",
    "information", "statusnumber", "modenumber", "informationnumber"};

struct SignalBand {
    int minDbm;
    const char* icon;
};
// Strongest first, because signalIcon takes the first band whose limit is reached. For example,
// -55 misses -50 but reaches -60 and gets wifi_sig2; a weaker band placed earlier would hide the
// stronger ones after it.
constexpr SignalBand kSignalBands[] = {
    {-50, ":/pic/wifi_sig3.jpg"}, {-60, ":/pic/wifi_sig2.jpg"}, {-70, ":/pic/wifi_sig1.jpg"}};
constexpr const char* kSignalWeakest = ":/pic/wifi_sig0.jpg";

QString signalIcon(int dbm)
{
    for (const SignalBand& band : kSignalBands) {
        if (dbm >= band.minDbm) {
            return QString::fromLatin1(band.icon);
        }
    }
    return QString::fromLatin1(kSignalWeakest);
}

QStandardItem* iconItem(const QString& icon)
{
    return new QStandardItem(QIcon(icon), QString());
}

} // namespace

void MainDialog::tableViewWIFIInit()
{
    modelWireless = new QStandardItemModel(0, kColumns);
    for (int c = 0; c < kColumns; ++c) {
        modelWireless->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(kHeaders[c]),
                                     Qt::EditRole);
    }
    QTableView* view = ui->tableViewWireless;
    form::showListModel(view, modelWireless);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    view->setShowGrid(false);
    view->setIconSize(kIconSize);
    form::setColumnWidths(view, kWidths);
}

// Rebuilds the whole table from the shared scan lists on every call; no row is updated in place,
// so row numbers and items from before the call are no longer valid.
void MainDialog::tableViewWIFIShow()
{
    QStringList ssids, flags, signal, saved;
    QString connected;
    {
        // One lock covers all five copies, because the lists belong together index by index. It is
        // released before the table is built, so the device thread does not wait for the drawing
        // work.
        QMutexLocker lock(&g_pData->m_sharedLock);
        ssids = g_pData->m_listScanSsid;
        flags = g_pData->m_listScanFlags;
        signal = g_pData->m_listScanSignal;
        saved = g_pData->m_listSavedSsid;
        connected = g_pData->m_strConnectedSsid;
    }
    modelWireless->clear();
    for (int i = 0; i < ssids.size(); ++i) {
        const QString& ssid = ssids.at(i);
        const bool isConnected = ssid == connected;
        // value() gives an empty text past the end of the list, so a flags list shorter than the
        // ssid list cannot cause an out-of-range access.
        const bool secured = flags.value(i).contains(QLatin1String("WPA"));
        const bool isSaved = saved.contains(ssid);
        QList<QStandardItem*> row;
        row << (isConnected ? iconItem(QStringLiteral(":/pic/wifi_select.jpg"))
                            : new QStandardItem(QString()));
        row << new QStandardItem(ssid);
        row << (secured ? iconItem(QStringLiteral(":/pic/wifi_lock.jpg"))
                        : new QStandardItem(QString()));
        row << iconItem(signalIcon(signal.value(i).toInt()));
        // An empty place holder that keeps the three flags below at columns 5 to 7.
        row << new QStandardItem(QString());
        // The states shown as icons are repeated as "1" or "0", because the click handler reads
        // cell texts and an icon cell has none.
        row << new QStandardItem(QLatin1String(isConnected ? "1" : "0"));
        row << new QStandardItem(QLatin1String(secured ? "1" : "0"));
        row << new QStandardItem(QLatin1String(isSaved ? "1" : "0"));
        // The model takes ownership of the items and deletes them at the next clear(), so they
        // need no delete here.
        modelWireless->appendRow(row);
    }
    // clear() removed the columns as well as the rows, and their widths with them, so the widths
    // are set again once the rows are in.
    form::setColumnWidths(ui->tableViewWireless, kWidths);
}

// Redraws only while the Wi-Fi page is open. The event text is ignored: what to show is read from
// g_pData, not from the signal.
void MainDialog::device_thread_slot(const QString& /*event*/)
{
    if (ui->stackedWidgetBase->currentIndex() == form::kBasePageWifi) {
        tableViewWIFIShow();
    }
}

// --- row click: join, switch, delete, and the service dialog's entrance ----

namespace {

// These positions must follow the order in which tableViewWIFIShow fills a row; a column inserted
// there shifts them.
constexpr int kColumnSsid = 1;
constexpr int kColumnSecured = 6;
constexpr int kColumnSaved = 7;

} // namespace

// Takes one of three ways, tested in this order: a saved network can be joined or deleted, an
// unsecured one is joined after a confirmation, and the rest ask for a passphrase. Saved comes
// first, so a known network with a lock is not asked for its passphrase again.
void MainDialog::on_tableViewWireless_clicked(const QModelIndex& index)
{
    const int row = index.row();
    // The texts are copied before a dialog opens. While exec() runs its event loop,
    // device_thread_slot may rebuild the table, and the same row could then stand for another
    // network.
    const QString secured = modelWireless->index(row, kColumnSecured).data().toString();
    const QString saved = modelWireless->index(row, kColumnSaved).data().toString();
    const QString ssid = modelWireless->index(row, kColumnSsid).data().toString();
    qDebug("ontableViewWirelessClicked %d %s %s %s", row, qPrintable(ssid), qPrintable(secured),
           qPrintable(saved));

    if (saved != QLatin1String("0")) {
        MsgDialog box;
        box.Init(QStringLiteral("Connect to Network"), ssid, QStringLiteral("Cancel"),
                 QStringLiteral("Delete"), QStringLiteral("Connect"));
        box.exec();
        // Right is "Connect" and Middle is "Delete", by the order of the texts given to Init. Any
        // other result, "Cancel" included, changes nothing.
        if (box.nButtonIndex == static_cast<int>(MsgButton::Right)) {
            if (g_pData->switchWIFI(ssid)) {
                // The refresh is requested only after a success; a failure just changes the title
                // and leaves the table as it is.
                g_pData->m_bWifiRefresh = true;
            } else {
                showTitle(QStringLiteral("Connect Failed!"));
            }
        } else if (box.nButtonIndex == static_cast<int>(MsgButton::Middle)) {
            if (g_pData->deleteWIFI(ssid)) {
                g_pData->m_bWifiRefresh = true;
            } else {
                showTitle(QStringLiteral("Delete Failed!"));
            }
        }
        return;
    }

    if (secured == QLatin1String("0")) {
        MsgDialog box;
        box.Init(QStringLiteral("Connect to the unsafe network?"), ssid, QStringLiteral("Cancel"),
                 QString(), QStringLiteral("Connect"));
        box.exec();
        if (box.nButtonIndex != static_cast<int>(MsgButton::Right)) {
            return;
        }
        // An open network is joined with an empty passphrase.
        if (g_pData->addWIFI(ssid, QString())) {
            g_pData->m_bWifiRefresh = true;
        } else {
            showTitle(QStringLiteral("Connect Failed!"));
        }
        return;
    }

    WifiPwdDlg passphrase;
    passphrase.exec();
    if (!passphrase.bAccepted) {
        return;
    }
    const QString typed = passphrase.strPassword;
    // The service code (deploy.ini) opens the version dialog instead of a
    // join; an unset code matches nothing, an empty passphrase included. The
    // code is never a passphrase: when the list cannot be fetched no join is
    // tried, or the code would go to the access point and might be saved.
    if (versiondlg::isServiceCode(typed)) {
        // Zero or a negative count is treated as a failed download, so the dialog opens only with
        // at least one version to offer.
        if (static_cast<int>(g_pData->versionListGet()) > 0) {
            versiondlg service;
            service.exec();
            return;
        }
        showTitle(QStringLiteral("Version List File Download Failed!"));
        return;
    }
    if (g_pData->addWIFI(ssid, typed)) {
        g_pData->m_bWifiRefresh = true;
    } else {
        showTitle(QStringLiteral("Wrong Password!"));
    }
}

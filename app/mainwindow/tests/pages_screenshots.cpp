// Renders the history, settings, Wi-Fi and machine-ID pages and the popups
// they open, with realistic content, into PNG files. The screener runs on
// the simulated board with its stand-ins, as in the pages test, and every
// page is reached by touch.
//
//   mainwindow_pages_screenshots OUTDIR

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTimer>

#include <cstdio>

#include "core/gdata.h"
#include "screeningrig.h"
#include "screenshotfile.h"
#include "tabletouch.h"

namespace {

// Oldest first, as the file grows: an old six-item and an eight-item record
// among the current ones, and a name that holds a ",".
const char* const kHistory =
    "Mia Jones,Female,2019-03-15|2023-09-30 11:20,+1.00,-0.25,+1.25,-0.25,55.5\n"
    "Mia Jones,Female,2019-03-15|2024-10-21 10:05,+0.50,-0.50,170,+0.75,-0.25,15,56.0\n"
    "Mia Jones,Female,2019-03-15|2025-11-03 09:12,+0.75,-0.25,175,+1.00,-0.50,10,56.5,Pass\n"
    "Noah Okafor,Male,2018-07-02|2025-11-03 09:40,-1.75,-1.25,90,-2.00,-1.00,85,58.0,Refer\n"
    "Lena Fischer,Female,2017-12-24|2025-11-04 08:55,+2.25,-0.75,5,+2.50,-0.50,175,59.5,Refer\n"
    "Arjun Mehta,Male,2020-01-09|2025-11-04 09:30,+0.25,0.00,0,+0.25,-0.25,180,54.0,Pass\n"
    "O'Brien, Sean,Male,2018-05-05|2025-11-05 10:10,-0.50,-0.25,95,-0.25,-0.25,90,57.0,Pass\n";

const char* const kNetworks =
    "02:00:00:00:00:01\t2412\t-45\t[WPA2-PSK-CCMP][ESS]\tClinic-WiFi\tscreening2024\n"
    "02:00:00:00:00:02\t2437\t-58\t[WPA2-PSK-CCMP][ESS]\tSchool Nurse Office\tnurse-2025\n"
    "02:00:00:00:00:03\t2462\t-66\t[ESS]\tClinic Guest\n"
    "02:00:00:00:00:04\t2412\t-78\t[WPA-PSK-TKIP][ESS]\tcaf\\xc3\\xa9 upstairs\tcoffee-123\n";

// The next popup of the class is saved, then closed by `button`.
void shootPopup(const char* className, const char* name, const char* button)
{
    rig::expectPopup(className, [name, button](QWidget* popup) {
        rig::waitFor([] { return false; }, 150); // let it paint
        shots::save(name, popup);
        rig::tap(popup->findChild<QWidget*>(QString::fromLatin1(button)));
        return true;
    });
}

QTableView* table(const char* name)
{
    return rig::widget<QTableView>(name);
}

void writeBoardFile(const QString& devicePath, const QByteArray& bytes)
{
    QFile f(rig::boardFile(devicePath));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (!shots::openOutDir(argc, argv)) {
        return 2;
    }
    rig::start(argc, argv);
    rig::waitFor([] { return rig::pageIndex("stackedWidgetBase") == 1; }, 20000);
    writeBoardFile("/app/CAMCFG/result.txt", kHistory);
    rig::writeSteering("networks", kNetworks);

    // History: the list with two persons marked, a search, a detail.
    rig::tap("buttonHistory");
    tabletouch::tapCell(table("tableViewSearchResult"), 1, 0);
    tabletouch::tapCell(table("tableViewSearchResult"), 3, 0);
    shots::save("01-history-marked");
    shootPopup("MsgDialog", "02-history-delete-confirm", "buttonRight1");
    rig::tap("buttonHistoryDelete");
    shootPopup("MailDlg", "03-history-export-address", "buttonCancel");
    rig::tap("buttonHistoryExport");
    tabletouch::tapCell(table("tableViewSearchResult"), 2, 1); // Mia Jones
    shots::save("04-history-detail");
    rig::tap("buttonUserDetailReturn");
    rig::tap("buttonHistoryReturn");

    // Settings.
    rig::tap("buttonSetup");
    rig::tap("buttonParam");
    shots::save("05-parameter");
    rig::tap("buttonParamReturn");
    rig::tap("buttonReferral");
    shots::save("06-referral");
    rig::tap("buttonReferralReturn");
    rig::tap("buttonZone");
    shootPopup("ZoneDlg", "07-zone-chooser", "buttonZone24");
    rig::tap("buttonTimeZone");
    shots::save("08-time-zone");
    rig::tap("buttonTimeZoneReturn");
    rig::tap("buttonSleepTime");
    shootPopup("TimeDlg", "09-time-chooser", "button5M");
    rig::tap("buttonClockScreen");
    shots::save("10-sleep-time");
    rig::tap("buttonSleepTimeReturn");
    rig::tap("buttonCountry");
    rig::tap("buttonSelectIndia");
    shots::save("11-country");
    rig::tap("buttonSelectUS");
    rig::tap("buttonCountryReturn");
    rig::tap("buttonMachineID");
    shots::save("12-machine-id");
    rig::tap("buttonMachineIDReturn");
    shootPopup("MsgDialog", "13-restore-confirm", "buttonRight1");
    rig::tap("buttonFactory");

    // Wi-Fi.
    rig::tap("buttonWIFI");
    rig::waitFor([] { return table("tableViewWireless")->model()->rowCount() == 4; }, 20000);
    // The connected network's mark comes with the next status poll.
    rig::waitFor(
        [] {
            const QAbstractItemModel* networks = table("tableViewWireless")->model();
            for (int row = 0; row < networks->rowCount(); ++row) {
                if (!networks->index(row, 0).data(Qt::DecorationRole).isNull()) {
                    return true;
                }
            }
            return false;
        },
        20000);
    rig::waitFor([] { return false; }, 300);
    shots::save("14-wifi");
    shootPopup("MsgDialog", "15-wifi-saved-network", "buttonLeft");
    tabletouch::tapCell(table("tableViewWireless"), 0, 1);
    shootPopup("WifiPwdDlg", "16-wifi-passphrase", "buttonCancel");
    tabletouch::tapCell(table("tableViewWireless"), 1, 1);
    shootPopup("MsgDialog", "17-wifi-open-network", "buttonLeft1");
    tabletouch::tapCell(table("tableViewWireless"), 2, 1);
    rig::tap("buttonReturn");

    const bool allSeen = rig::allPopupsSeen();
    rig::stop();
    if (!allSeen) {
        std::fprintf(stderr, "some popups never showed\n");
        return 1;
    }
    return 0;
}

#pragma once
// What the pages of the main window share: the page indexes of the form's
// stacks (their order is fixed by the form), the prompts its fields show
// while empty, the two mark icons and the look of its list tables.

#include <QList>
#include <QString>

class QAbstractItemModel;
class QIcon;
class QTableView;

namespace form {

// stackedWidgetBase
constexpr int kBasePageStart = 0;
constexpr int kBasePageMain = 1;
constexpr int kBasePageWifi = 2;
constexpr int kBasePageCamera = 3;

// stackedWidgetMain
constexpr int kMainPageWithMenu = 0;
constexpr int kMainPageNoMenu = 1;

// stackedWidgetWithMenu
constexpr int kWithMenuInfoInput = 0;
constexpr int kWithMenuResult = 1;

// stackedWidgetNoMenu
constexpr int kNoMenuSetup = 0;
constexpr int kNoMenuHistory = 1;
constexpr int kNoMenuParam = 2;
constexpr int kNoMenuReferral = 3;
constexpr int kNoMenuUserDetail = 4;
constexpr int kNoMenuTimeZone = 5;
constexpr int kNoMenuSleepTime = 6;
constexpr int kNoMenuMachineID = 7;
constexpr int kNoMenuCountry = 8;

// Prompts of the empty fields.
constexpr const char* kNamePrompt = "Please enter your name";
constexpr const char* kDatePrompt = "Year-Month-Date";
constexpr const char* kEmailPrompt = "Please Input Email";
constexpr const char* kPrinterPrompt = "Please enter printer ID";

// Marks: history rows, select-all, the chosen region, the reporting switch.
constexpr const char* kCheckOn = ":/pic/checkon.jpg";
constexpr const char* kCheckOff = ":/pic/checkoff.jpg";

// kCheckOn or kCheckOff.
QIcon checkIcon(bool on);

// Gives `view` its model as the window's lists show one: both headers
// hidden, rows 50 pixels high.
void showListModel(QTableView* view, QAbstractItemModel* model);
// Column c of `view` gets widths[c].
void setColumnWidths(QTableView* view, const QList<int>& widths);

} // namespace form

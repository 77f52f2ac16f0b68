// The history pages: set-up of the person list and of the detail table.

#include <QHeaderView>
#include <QIcon>
#include <QStandardItemModel>

#include "mainwindow/maindialog.h"
#include "ui_maindialog.h"

namespace {

constexpr int kSearchColumns = 4;
constexpr int kDetailColumns = 9;
constexpr int kRowHeight = 50;
constexpr int kSearchWidths[kSearchColumns] = {60, 250, 125, 180};
constexpr int kDetailWidths[kDetailColumns] = {220, 90, 90, 90, 90, 90, 90, 60, 120};
const QSize kMarkIconSize(33, 26);

const char* const kListSheet =
    "QScrollBar:vertical{background:#1E1E1E;padding-top:0px;padding-bottom:0px;padding-left:0px;"
    "padding-right:0px;border-left:0px solid "
    "#d7d7d7;}QScrollBar::handle:vertical{background:#313035;"
    "border-radius:3px;min-height:80px;}QScrollBar::handle:vertical:hover{background:#313035;}"
    "QScrollBar::add-line:vertical{background:url(:/images/resource/images/checkout/down.png) "
    "center "
    "no-repeat;}QScrollBar::sub-line:vertical{background:url(:/images/resource/images/checkout/"
    "up.png) "
    "center no-repeat;}QTableView::Item{border:0px solid rgb(63, 61, 72);border-bottom:0px solid "
    "rgb(63, "
    "61, 72);}#tableViewSearchResult {background-color: rgb(0, 0, 0);selection-background-color: "
    "rgb(30, "
    "30, 30);color: rgb(243, 243, 243);}";

} // namespace

// The history list's sheet for another table of the same look.
QString historyListSheetFor(const QString& objectName)
{
    return QString::fromLatin1(kListSheet)
        .replace(QStringLiteral("#tableViewSearchResult"), QLatin1Char('#') + objectName);
}

void MainDialog::pageSearchInit()
{
    selectAllFlag = false;
    ui->buttonSelectAll->setIcon(QIcon(QStringLiteral(":/pic/checkoff.jpg")));
    QTableView* view = ui->tableViewSearchResult;
    if (!modelSearchResult) {
        modelSearchResult = new QStandardItemModel(0, kSearchColumns);
        view->setModel(modelSearchResult);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(kRowHeight);
        view->setShowGrid(false);
    }
    for (int c = 0; c < kSearchColumns; ++c)
        view->setColumnWidth(c, kSearchWidths[c]);
    view->setIconSize(kMarkIconSize);
    modelSearchResult->removeRows(0, modelSearchResult->rowCount());
    strFlag.clear();
    view->setStyleSheet(QString::fromLatin1(kListSheet));
}

void MainDialog::pageUserDetailInit()
{
    QTableView* view = ui->tableViewUserDetail;
    if (!modelUserDetail) {
        modelUserDetail = new QStandardItemModel(0, kDetailColumns);
        view->setModel(modelUserDetail);
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    }
    for (int c = 0; c < kDetailColumns; ++c)
        view->setColumnWidth(c, kDetailWidths[c]);
    modelUserDetail->removeRows(0, modelUserDetail->rowCount());
    view->setStyleSheet(historyListSheetFor(QStringLiteral("tableViewUserDetail")));
}

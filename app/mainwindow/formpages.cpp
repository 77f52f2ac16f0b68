#include "mainwindow/formpages.h"
#include "mainwindow/formicons.h"

#include <QHeaderView>
#include <QIcon>
#include <QTableView>

namespace form {

namespace {

// Written for the history list; other tables take it under their own name.
constexpr const char* kListSheet =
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

const QLatin1String kListSheetName("#tableViewSearchResult");
constexpr int kListRowHeight = 50;

} // namespace

QString listSheetFor(const QString& tableObjectName)
{
    return QString::fromLatin1(kListSheet)
        .replace(kListSheetName, QLatin1Char('#') + tableObjectName);
}

void showListModel(QTableView* view, QAbstractItemModel* model)
{
    view->setModel(model);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(kListRowHeight);
}

void setColumnWidths(QTableView* view, const QList<int>& widths)
{
    for (int c = 0; c < widths.size(); ++c) {
        view->setColumnWidth(c, widths.at(c));
    }
}

QIcon checkIcon(bool on)
{
    return sharedIcon(QString::fromLatin1(on ? kCheckOn : kCheckOff));
}

} // namespace form

/*
 * Gives the window's list tables one common look and hands out the two mark icons through
 * sharedIcon(), so each picture is decoded once.
 */
#include "mainwindow/formpages.h"
#include "mainwindow/formicons.h"

#include <QHeaderView>
#include <QIcon>
#include <QTableView>

namespace form {

namespace {

constexpr int kListRowHeight = 50;

} // namespace

void showListModel(QTableView* view, QAbstractItemModel* model)
{
    view->setModel(model);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(kListRowHeight);
}

void setColumnWidths(QTableView* view, const QList<int>& widths)
{
    // Needs the model set first: a header without sections ignores widths.
    for (int c = 0; c < widths.size(); ++c) {
        view->setColumnWidth(c, widths.at(c));
    }
}

QIcon checkIcon(bool on)
{
    return sharedIcon(QString::fromLatin1(on ? kCheckOn : kCheckOff));
}

} // namespace form

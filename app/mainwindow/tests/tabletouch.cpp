/*
 * Sends taps to the top-level window instead of calling the target widget, so Qt itself picks the
 * receiver, and finds open windows by class name.
 */
#include "tabletouch.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QWindow>
#include <QtTest/QTest>

namespace tabletouch {

void tapAt(QWidget* widget, QPoint local)
{
    // The window handle exists only once the window has been created, so show the widget before
    // tapping it.
    QWindow* win = widget->window()->windowHandle();
    const QPoint inWindow = widget->mapTo(widget->window(), local);
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, inWindow);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, inWindow);
    QApplication::processEvents();
}

bool tapCell(QTableView* view, int row, int column)
{
    const QRect cell = view->visualRect(view->model()->index(row, column));
    if (!cell.isValid()) {
        return false;
    }
    // visualRect answers in viewport coordinates; mapping from the view itself would be off by its
    // headers.
    tapAt(view->viewport(), cell.center());
    return true;
}

QWidget* visibleTopLevel(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits(className)) {
            return w;
        }
    }
    return nullptr;
}

} // namespace tabletouch

#pragma once
// Touches at a point of a widget and on the cells of a table view, through
// the window as the touch screen delivers them (the pages test and the
// screenshot program of the settings pages share them).

#include <QPoint>

class QTableView;
class QWidget;

namespace tabletouch {

void tapAt(QWidget* widget, QPoint local);
// False when the cell is not on screen.
bool tapCell(QTableView* view, int row, int column);
// The visible top-level widget of that class, null when none shows.
QWidget* visibleTopLevel(const char* className);

} // namespace tabletouch

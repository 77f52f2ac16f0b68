/*
 * The keypad runs modally inside the caller's event filter, so edit must outlive exec(), and it
 * already holds the typed text when this returns.
 */
#include "dialogs/keypadonpress.h"

#include <QEvent>
#include <QLineEdit>

#include "dialogs/keypaddlg.h"

namespace {
constexpr int kKeypadX = 0;
constexpr int kKeypadY = 350;
} // namespace

bool runKeypadOnPress(QObject* obj, QEvent* event, QLineEdit* edit)
{
    if (obj != edit || event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    KeypadDlg keypad;
    keypad.move(kKeypadX, kKeypadY);
    keypad.pLineEdit = edit;
    keypad.exec();
    return true;
}

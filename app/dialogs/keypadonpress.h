#pragma once
// The keyboard rule of the entry popups: a press on their line edit opens the
// on-screen keyboard bound to it at (0, 350) and is consumed.

class QEvent;
class QLineEdit;
class QObject;

// Returns true when the event was such a press (the keyboard has run and
// closed again), false for every other event.
bool runKeypadOnPress(QObject* obj, QEvent* event, QLineEdit* edit);

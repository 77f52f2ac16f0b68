#pragma once
// Helpers of the popup tests: the application object with the screen's
// fonts, touches on widgets and windows, and a script of actions on the
// modal dialogs that open one after another.

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace popuptest {

// The one QApplication of the test program.
void ensureApplication();

// A touch (press and release) on the middle of a widget, delivered to it.
void tap(QWidget* widget);
// A touch on a named push button among the children of `parent`.
void tapButton(QWidget* parent, const char* objectName);
// A touch at a point of a top-level window, through the window system as a
// real touch arrives (so that popups see it).
void tapWindow(QWidget* window, QPoint pos);

// The visible top-level widget of class `className` (meta-object name) that
// was shown last; null when none is visible.
QWidget* visibleDialog(const char* className);

// Runs `step` on the first visible top-level of class `className` as soon as
// it shows (checked every few milliseconds), once. Steps queued with
// `whenShown` run in order; exec() calls between them are what they drive.
void whenShown(const char* className, std::function<void(QWidget*)> step);
// Whether every queued step has run.
bool allStepsRan();
// Drops steps that never ran.
void clearSteps();

// A host window of the device's size at a position of the desktop, with one
// button over all of it that counts the clicks it gets.
class HostWindow {
public:
    explicit HostWindow(QPoint topLeft);
    ~HostWindow();
    QWidget* widget() const { return m_window; }
    int clicks() const { return m_clicks; }

private:
    QWidget* m_window;
    int m_clicks = 0;
};

} // namespace popuptest

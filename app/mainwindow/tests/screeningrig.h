#pragma once
// The whole screener in one test process: a simulated board of its own, the
// loopback stand-in servers, the program's start-up (CmdUtil, GData, the
// real MainDialog with its four worker threads) and touch helpers that find
// widgets and popups by object name.
//
// The main window lives until the process ends, as in the program, so one
// rig serves every test of the program and the tests run in order.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/capturestate.h"

class QProcess;
class QTemporaryDir;

namespace rig {

// Fault modes of stand-ins from their first request on, by script name
// ("sntp_server.py", "1970").
using ServerFaults = QList<QPair<QString, QByteArray>>;

// Starts everything once; later calls return at once. Must run before any
// other Qt object exists.
void start(int& argc, char** argv, const ServerFaults& faults = {});

// From the next request on, the stand-in of that script fails in mode (see
// its --help); an empty mode mends it.
void setServerFault(const QString& script, const QByteArray& mode);

// Ends the stand-in servers (the window and its threads live on until the
// process ends).
void stop();

// Ends the process with rc, as the program ends: nothing is torn down, since
// the worker threads still run. A sanitizer report seen before (when the
// sanitizer was told not to halt on it) turns rc into a failure, as the
// sanitizer's own exit would.
[[noreturn]] void endProcess(int rc);

// The whole test program: starts the rig, runs every test, ends the
// stand-ins and ends the process with the tests' verdict (endProcess).
[[noreturn]] void runTests(int& argc, char** argv);

// The board's root directory (VORNAK_ROOT) and files under it.
QString boardRoot();
QString boardFile(const QString& devicePath);
void writeSteering(const QString& name, const QByteArray& text);
void removeSteering(const QString& name);
QString readBoardText(const QString& devicePath);

// The main window and its widgets.
QWidget* window();
template <typename T> T* widget(const char* name)
{
    return window()->findChild<T*>(QString::fromLatin1(name));
}
int pageIndex(const char* stackedWidget);
// The named widget shows whenever the window does.
bool visible(const char* name);
bool onCameraPage();
// Every aiming guide shows: distance, tilt and brightness all in range.
bool aimed();
CaptureState captureState();

// Real presses through the window, as the touch screen delivers them: the
// application sees the press once for the window and once for the widget.
void tap(QWidget* w);
void tap(const char* name);

// Runs the event loop until cond holds or timeoutMs pass; returns cond().
bool waitFor(const std::function<bool()>& cond, int timeoutMs = 10000);

// A popup expected to open during the next action: when a visible top-level
// widget of that class shows up, handler runs on it (inside the popup's own
// event loop). It returns true when it dealt with the popup (and closed it),
// false to wait for the next one of that class (the same box may be shown
// again with new texts). Popups are handled in the order expected.
void expectPopup(const char* className, std::function<bool(QWidget*)> handler);
// Whether every expected popup was seen; clears the list.
bool allPopupsSeen();

// Popup helpers.
QString msgText(QWidget* msgDialog); // title and message, "title|message"
void pressMsgButton(QWidget* msgDialog, const char* buttonName);
void typeOnKeypad(QWidget* keypad, const QString& text);
void typeOnNumKeypad(QWidget* keypad, const QString& digits);

// Records of the stand-in servers.
QStringList analysisRecords();
QStringList printRecords();
QStringList mailMessages(); // whole messages, oldest first

// The simulated board's event log (power, display, LED).
QStringList boardEvents();

} // namespace rig

#include "popuptesting.h"

#include "mainwindow/screenfont.h"

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <utility>

namespace popuptest {

namespace {

struct Step {
    QByteArray className;
    std::function<void(QWidget*)> action;
};

std::deque<Step>& steps()
{
    static std::deque<Step> queue;
    return queue;
}

bool& ticking()
{
    static bool running = false;
    return running;
}

void tick();

// The next check, in 5 ms, on a timer of its own.
void armTick()
{
    auto* timer = new QTimer(qApp);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    QObject::connect(timer, &QTimer::timeout, qApp, tick);
    timer->start(5);
}

// One check of the first step. The next check is a new single-shot timer,
// armed before the step runs, so that it also fires inside an exec() that
// the step starts (a timer is never delivered again while its own handler
// runs).
void tick()
{
    if (steps().empty()) {
        ticking() = false;
        return;
    }
    armTick();
    QWidget* dialog = visibleDialog(steps().front().className.constData());
    if (dialog == nullptr) {
        return;
    }
    Step step = std::move(steps().front());
    steps().pop_front();
    step.action(dialog);
}

void startTicking()
{
    if (!ticking()) {
        ticking() = true;
        armTick();
    }
}

} // namespace

void ensureApplication()
{
    if (QApplication::instance() != nullptr) {
        return;
    }
    // The program's logical DPI and fonts, so that texts measure as on the
    // device.
    screenfont::fixLogicalDpi();
    static int argc = 1;
    static char name[] = "dialogs_popup_test";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: destroyed among the other statics at
    // exit, it would go after objects that still need it.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    screenfont::installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("wenquanyi"), 24, QFont::Normal));
}

void tap(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void tapButton(QWidget* parent, const char* objectName)
{
    auto* button = parent->findChild<QPushButton*>(QLatin1String(objectName));
    Q_ASSERT_X(button != nullptr, "tapButton", objectName);
    tap(button);
}

void tapWindow(QWidget* window, QPoint pos)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
}

QWidget* visibleDialog(const char* className)
{
    QWidget* found = nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0) {
            found = w;
        }
    }
    return found;
}

void whenShown(const char* className, std::function<void(QWidget*)> step)
{
    steps().push_back({QByteArray(className), std::move(step)});
    startTicking();
}

bool allStepsRan()
{
    return steps().empty();
}

void clearSteps()
{
    steps().clear();
}

HostWindow::HostWindow(QPoint topLeft) : m_window(new QWidget)
{
    m_window->setGeometry(QRect(topLeft, QSize(1024, 600)));
    auto* button = new QPushButton(m_window);
    button->setObjectName(QStringLiteral("hostButton"));
    button->setGeometry(0, 0, 1024, 600);
    QObject::connect(button, &QPushButton::clicked, [this] { ++m_clicks; });
    m_window->show();
    (void)QTest::qWaitForWindowExposed(m_window);
}

HostWindow::~HostWindow()
{
    delete m_window;
}

} // namespace popuptest

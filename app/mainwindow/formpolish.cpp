/*
 * Holds back style polishing with an application-wide event filter. A Polish event for an
 * off-screen widget is swallowed and the widget queued. A later Show event in the window makes
 * polishShown() send fresh Polish events to the queued widgets now on screen, in queue order.
 */
#include "mainwindow/formpolish.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace form {

PolishWhenShown::PolishWhenShown(QWidget* window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

// Includes widgets destroyed while waiting until the next polishShown() drops them.
int PolishWhenShown::waiting() const
{
    return static_cast<int>(m_waiting.size());
}

bool PolishWhenShown::onScreen(const QWidget* widget) const
{
    if (!m_window->isVisible()) {
        return false;
    }
    // Tests isHidden(), not isVisible(): during a page's show, siblings not yet reached are
    // neither visible nor hidden, and must count so the first Show polishes them all.
    for (const QWidget* w = widget; w != nullptr && w != m_window; w = w->parentWidget()) {
        if (w->isHidden()) {
            return false;
        }
    }
    return true;
}

bool PolishWhenShown::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Polish && type != QEvent::Show) || m_polishing ||
        !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == m_window || widget->window() != m_window) {
        return false;
    }
    if (type == QEvent::Polish) {
        if (onScreen(widget)) {
            return false;
        }
        // Qt counts the widget as polished from here on; it is polished for
        // real by polishShown().
        m_waiting.append(widget);
        return true;
    }
    polishShown();
    return false;
}

void PolishWhenShown::polishShown()
{
    QList<QWidget*> shown;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->isNull()) {
            it = m_waiting.erase(it);
        } else if (onScreen(*it)) {
            shown.append(*it);
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    // These events pass through eventFilter() too; the flag keeps it from starting a nested pass.
    m_polishing = true;
    for (QWidget* widget : shown) {
        QEvent polish(QEvent::Polish);
        QCoreApplication::sendEvent(widget, &polish);
    }
    m_polishing = false;
}

} // namespace form

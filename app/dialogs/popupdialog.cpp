#include "dialogs/popupdialog.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

PopupDialog::PopupDialog(QWidget* parent) : QDialog(parent) {}

void PopupDialog::finishConstruction(Dismissal dismissal, const CornerRadii& corners,
                                     bool translucent, bool filterApplication)
{
    if (dismissal == Dismissal::ByOutsideTap) {
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        // The tap that closes the popup does nothing else.
        setAttribute(Qt::WA_NoMouseReplay);
    } else {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    }
    if (translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
        m_corners = corners;
        m_bMasked = !corners.isSquare();
        updateMask();
    }
    if (filterApplication) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

void PopupDialog::applyAutoDismiss(QObject* obj, QEvent* event, bool& bShown)
{
    if (obj != this || event->type() != QEvent::ZOrderChange) {
        return;
    }
    if (!bShown) {
        bShown = true;
    } else {
        close();
    }
}

void PopupDialog::setVisible(bool visible)
{
    if (visible && !m_bPlaced) {
        placeOnHost();
        m_bPlaced = true;
    }
    QDialog::setVisible(visible);
}

void PopupDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    updateMask();
}

QWidget* PopupDialog::hostWindow() const
{
    QWidget* best = nullptr;
    int bestArea = 0;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w == this || !w->isVisible() || qobject_cast<PopupDialog*>(w) != nullptr) {
            continue;
        }
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) {
            continue;
        }
        const int area = w->width() * w->height();
        if (area > bestArea) {
            best = w;
            bestArea = area;
        }
    }
    return best;
}

void PopupDialog::placeOnHost()
{
    QRect hostRect;
    if (const QWidget* host = hostWindow()) {
        hostRect = host->geometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        hostRect = screen->availableGeometry();
    } else {
        return;
    }
    if (testAttribute(Qt::WA_Moved)) {
        move(hostRect.topLeft() + pos());
    } else {
        move(hostRect.center() - rect().center());
    }
}

void PopupDialog::updateMask()
{
    if (m_bMasked) {
        setMask(roundedRegion(size(), m_corners));
    }
}

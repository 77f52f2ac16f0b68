/*
 * Sets up frameless popups, places them on a host window and paints the host's picture beneath
 * translucent ones. A subclass calls finishConstruction once its widgets exist; setVisible then
 * places the dialog at the first showing and renews the underlay at each one, and paintEvent draws
 * that underlay before the dialog's own content. Placement comes before the underlay, which is cut
 * out at the dialog's global position.
 */
#include "dialogs/popupdialog.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

PopupDialog::PopupDialog(QWidget* parent) : QDialog(parent) {}

void PopupDialog::finishConstruction(Dismissal dismissal, bool translucent, bool filterApplication)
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
        m_bTranslucent = true;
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

void PopupDialog::onClicked(const QString& buttonName, const std::function<void()>& action)
{
    auto* button = findChild<QPushButton*>(buttonName);
    Q_ASSERT_X(button != nullptr, "PopupDialog::onClicked", qPrintable(buttonName));
    connect(button, &QPushButton::clicked, this, action);
}

void PopupDialog::setVisible(bool visible)
{
    // placeOnHost adds the host's origin to pos(), so it may run once: with the host at 300,200 an
    // offset of 0,350 becomes 300,550, and a second run would give 600,750.
    if (visible && !m_bPlaced) {
        placeOnHost();
        m_bPlaced = true;
    }
    if (visible && m_bTranslucent) {
        takeUnderlay();
    }
    QDialog::setVisible(visible);
}

void PopupDialog::paintEvent(QPaintEvent* event)
{
    if (!m_underlay.isNull()) {
        QPainter painter(this);
        // Source mode copies the alpha too, so uncovered parts of the underlay stay transparent.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(0, 0, m_underlay);
    }
    QDialog::paintEvent(event);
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
        // Starting from 0, a window without area is not chosen; of equal areas the first found
        // stays.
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
    // WA_Moved tells that move() was called, so pos() still holds the caller's offset.
    if (testAttribute(Qt::WA_Moved)) {
        move(hostRect.topLeft() + pos());
    } else {
        move(hostRect.center() - rect().center());
    }
}

void PopupDialog::takeUnderlay()
{
    m_underlay = QPixmap();
    QWidget* host = hostWindow();
    if (host == nullptr) {
        return;
    }
    const QRect covered(host->mapFromGlobal(pos()), size());
    const QRect shown = covered.intersected(host->rect());
    if (shown.isEmpty()) {
        return;
    }
    QPixmap underlay(size());
    underlay.fill(Qt::transparent);
    QPainter painter(&underlay);
    // A popup reaching 10 pixels past the host's left edge gets the host's picture drawn from x =
    // 10.
    host->render(&painter, shown.topLeft() - covered.topLeft(), QRegion(shown),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    m_underlay = underlay;
}

#pragma once
// PopupDialog: what every popup of the screener shares. A popup is a
// frameless top-level dialog without parent that the main window (or another
// popup) creates as a local object, prepares, runs with exec() and reads back.
//
// Placement: the coordinates a caller gives with move() are relative to the
// main window, and a popup that is not moved is centred on the main window,
// so that both hold on a desktop larger than the device's screen.
//
// Outside taps: the keyboards and choosers are Qt::Popup windows. A tap
// outside one closes it and is not passed on to the window below; the
// stacking-order rule (the second ZOrderChange after showing closes the
// popup) is kept on top of that for window systems that report it.
//
// Rounded corners: a translucent popup paints, beneath its card, the part of
// the main window that it covers, taken as it is shown. Frame-buffer
// platforms and X servers without a compositor do not blend a window's
// transparent pixels with the window below (they show black there, and the
// frame-buffer platforms honour no window mask either), so the corners show
// the main window on every platform.

#include <QDialog>
#include <QPixmap>

#include <functional>

class PopupDialog : public QDialog {
    Q_OBJECT

public:
    enum class Dismissal {
        ByOwnButtons, // a plain frameless window
        ByOutsideTap, // a Qt::Popup: a tap outside closes it
    };

protected:
    explicit PopupDialog(QWidget* parent);

    // The construction steps after the widgets are built: window flags,
    // translucent background, and the dialog as event filter on the
    // application object.
    void finishConstruction(Dismissal dismissal, bool translucent, bool filterApplication);

    // The stacking-order rule of the auto-dismissing popups; call from
    // eventFilter. The event always goes on.
    void applyAutoDismiss(QObject* obj, QEvent* event, bool& bShown);

    // Connects the clicks of the push button of that object name among the
    // dialog's children (the keys and choices of a form) to `action`.
    void onClicked(const QString& buttonName, const std::function<void()>& action);

    void setVisible(bool visible) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The window the popups belong to: the largest visible top-level widget
    // that is not itself a popup. Null when there is none.
    QWidget* hostWindow() const;
    void placeOnHost();
    // What the main window shows where the popup will lie.
    void takeUnderlay();

    QPixmap m_underlay;
    bool m_bTranslucent = false;
    bool m_bPlaced = false;
};

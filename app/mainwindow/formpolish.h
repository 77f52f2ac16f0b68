#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace form {

// Styles the widgets of a window's hidden pages when their page is first
// shown, not when the window is.
//
// Showing a window polishes every widget in it, hidden pages included, and
// with style sheets on the window, each page and most widgets that is the
// greater part of the cost of the first frame: the form's pages are all
// built at start-up, and only the start page is on screen. A widget is left
// unpolished while the window is not on screen or while it or one of its
// ancestors is hidden; the first show that makes it visible polishes it, in
// the order its polish was asked for (parents before children), before the
// show reaches any widget's own handler and so before anything is painted.
// What a page looks like once on screen is what it would have been.
//
// Nothing in the window may read a style-dependent property (palette, font,
// size hint) of a widget on a page that has not yet been shown.
class PolishWhenShown : public QObject {
public:
    // Watches `window`'s widgets from now on, the form's own included when
    // made before the form is set up; owned by `window`.
    explicit PolishWhenShown(QWidget* window);

    // How many widgets wait for their page.
    int waiting() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onScreen(const QWidget* widget) const;
    void polishShown();

    QWidget* m_window;
    QList<QPointer<QWidget>> m_waiting;
    bool m_polishing = false;
};

} // namespace form

#pragma once
// The outline of a rounded card as a window mask. A popup with rounded
// corners is masked by it, so that where no compositor blends the
// translucent corners the window below shows there, not a black square.

#include <QRegion>
#include <QSize>

struct CornerRadii {
    int topLeft = 0;
    int topRight = 0;
    int bottomRight = 0;
    int bottomLeft = 0;

    bool isSquare() const
    {
        return topLeft == 0 && topRight == 0 && bottomRight == 0 && bottomLeft == 0;
    }
};

// The region of a card of the given size with the given corner radii (in
// pixels). Pure.
QRegion roundedRegion(const QSize& size, const CornerRadii& radii);

/*
 * Builds a card's mask by walking its outline clockwise from the top left, one straight edge and
 * one quarter arc per corner, then flattening it to a polygon.
 */
#include "dialogs/roundedregion.h"

#include <QPainterPath>
#include <QPolygon>

QRegion roundedRegion(const QSize& size, const CornerRadii& radii)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath path;
    path.moveTo(radii.topLeft, 0);
    path.lineTo(w - radii.topRight, 0);
    // arcTo counts angles anticlockwise from three o'clock, hence the sweep of -90 at each corner.
    path.arcTo(w - 2 * radii.topRight, 0, 2 * radii.topRight, 2 * radii.topRight, 90, -90);
    path.lineTo(w, h - radii.bottomRight);
    path.arcTo(w - 2 * radii.bottomRight, h - 2 * radii.bottomRight, 2 * radii.bottomRight,
               2 * radii.bottomRight, 0, -90);
    path.lineTo(radii.bottomLeft, h);
    path.arcTo(0, h - 2 * radii.bottomLeft, 2 * radii.bottomLeft, 2 * radii.bottomLeft, 270, -90);
    path.lineTo(0, radii.topLeft);
    path.arcTo(0, 0, 2 * radii.topLeft, 2 * radii.topLeft, 180, -90);
    path.closeSubpath();
    return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
}

/*
 * Grabs the main window, paints an open popup over it and writes the picture as PNG; openOutDir()
 * must succeed first, since save() builds its path from the folder kept there.
 */
#include "screenshotfile.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

#include "screeningrig.h"

namespace shots {

namespace {

QString g_outDir;

} // namespace

bool openOutDir(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return false;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    return QDir().mkpath(g_outDir);
}

void save(const char* name, QWidget* popup)
{
    QPixmap shot = rig::window()->grab();
    if (popup) {
        // Popups are windows of their own: draw them where they sit.
        QPainter p(&shot);
        // Global positions give the offset: a popup at (300, 200) over a window at (100, 50) is
        // drawn at (200, 150).
        p.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - rig::window()->mapToGlobal(QPoint(0, 0)),
                     popup->grab());
    }
    const QString file =
        g_outDir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    if (!shot.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    } else {
        std::printf("%s\n", qPrintable(file));
    }
}

} // namespace shots

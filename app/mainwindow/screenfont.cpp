#include "mainwindow/screenfont.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QtGlobal>

namespace screenfont {

namespace {
constexpr const char* kDeviceFamily = "WenQuanYi Micro Hei";
constexpr const char* kFormFamilies[] = {"wenquanyi", "Ubuntu", "helvetica"};
} // namespace

void fixLogicalDpi()
{
    qputenv("QT_FONT_DPI", QByteArray::number(kLogicalDpi));
    // The pixel geometry is the panel's: no scaling by the host's screen.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

void installFontSubstitutions()
{
    for (const char* family : kFormFamilies) {
        QFont::insertSubstitution(QString::fromLatin1(family), QString::fromLatin1(kDeviceFamily));
    }
}

} // namespace screenfont

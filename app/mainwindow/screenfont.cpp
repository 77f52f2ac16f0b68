#include "mainwindow/screenfont.h"

#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QString>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>

namespace screenfont {

namespace {
constexpr const char* kDeviceFamily = "WenQuanYi Micro Hei";
constexpr const char* kFormFamilies[] = {"wenquanyi", "Ubuntu", "helvetica"};
// Where Debian's fonts-wqy-microhei puts the font, on the host and on the
// device alike.
constexpr const char* kDeviceFontDir = "/usr/share/fonts/truetype/wqy";
constexpr const char* kSystemConfDir = "/etc/fonts/conf.d";
// Of the system's conf.d: the rendering files (10-* and 11-*) and the
// font's own.
const QStringList kRenderingConfs = {QStringLiteral("1?-*.conf"), QStringLiteral("*wqy*.conf")};

QByteArray screenFontConfig()
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>";
    xml += kDeviceFontDir;
    xml += "</dir>\n  <cachedir>/var/cache/fontconfig</cachedir>\n"
           "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n";
    const QDir confs(QString::fromLatin1(kSystemConfDir));
    for (const QString& name : confs.entryList(kRenderingConfs, QDir::Files, QDir::Name)) {
        xml += "  <include ignore_missing=\"yes\">" +
               confs.filePath(name).toHtmlEscaped().toUtf8() + "</include>\n";
    }
    xml += "</fontconfig>\n";
    return xml;
}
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
    useOnlyTheScreenFont();
    for (const char* family : kFormFamilies) {
        QFont::insertSubstitution(QString::fromLatin1(family), QString::fromLatin1(kDeviceFamily));
    }
}

void useOnlyTheScreenFont()
{
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE") ||
        qEnvironmentVariableIsSet("FONTCONFIG_PATH") ||
        !QDir(QString::fromLatin1(kDeviceFontDir)).exists()) {
        return;
    }
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) {
        return;
    }
    const QByteArray xml = screenFontConfig();
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.constData()),
                                       FcTrue) == FcTrue &&
        FcConfigBuildFonts(config) == FcTrue) {
        // Qt's FcInit() then keeps this configuration; the current one
        // holds its own reference.
        FcConfigSetCurrent(config);
    }
    FcConfigDestroy(config);
}

} // namespace screenfont

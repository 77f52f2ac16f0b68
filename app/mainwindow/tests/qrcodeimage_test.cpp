// The machine-ID page's QR code, read back by zbarimg.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "mainwindow/qrcodeimage.h"

namespace {

// zbarimg's reading of an image: the code drawn at `size`, in a white
// margin (the page's white card), scaled up as a camera would see it.
QString readByZbar(const QImage& code)
{
    QImage framed(code.width() + 40, code.height() + 40, QImage::Format_ARGB32);
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(20, 20, code);
    QTemporaryDir dir;
    const QString png = dir.filePath("code.png");
    EXPECT_TRUE(framed.scaled(framed.size() * 4).save(png));
    QProcess zbar;
    zbar.start("zbarimg", {"--quiet", "--raw", png});
    EXPECT_TRUE(zbar.waitForFinished(30000));
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

TEST(QrCodeImage, MacAddressIsAVersionTwoSymbolThatZbarReads)
{
    const QString mac = QStringLiteral("02:1A:C4:7F:00:3B");
    EXPECT_EQ(qrCodeModules(mac), 25);
    const QImage image = qrCodeImage(mac, QSize(90, 90));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(90, 90));
    // The top-left finder pattern is dark at its corner.
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(readByZbar(image), mac);
}

TEST(QrCodeImage, NoTextGivesNoSymbol)
{
    EXPECT_EQ(qrCodeModules(QString()), 0);
    EXPECT_TRUE(qrCodeImage(QString(), QSize(90, 90)).isNull());
}

} // namespace

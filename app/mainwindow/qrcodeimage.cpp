/*
 * Turns a text into a QR symbol with libqrencode and paints it, black on white, into an image of
 * the size the caller asks for. Both public functions go through encode(), whose owning pointer
 * frees the symbol on every return path. A failed encoding comes back as 0 modules or a null
 * image.
 */
#include "mainwindow/qrcodeimage.h"

#include <QPainter>
#include <QRectF>

#include <memory>

#include <qrencode.h>

namespace {

// A lower bound: the library picks a larger version when the text needs it.
constexpr int kSmallestVersion = 2;
constexpr int kCaseSensitive = 1;

struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using QrSymbol = std::unique_ptr<QRcode, QrFree>;

QrSymbol encode(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return QrSymbol(QRcode_encodeString(bytes.constData(), kSmallestVersion, QR_ECLEVEL_Q,
                                        QR_MODE_8, kCaseSensitive));
}

} // namespace

int qrCodeModules(const QString& text)
{
    const QrSymbol code = encode(text);
    return code ? code->width : 0;
}

QImage qrCodeImage(const QString& text, QSize size)
{
    const QrSymbol code = encode(text);
    if (!code) {
        return {};
    }
    const int n = code->width < 1 ? 1 : code->width;
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(image.rect());
    painter.setBrush(Qt::black);
    // Fractions are kept so the symbol fills the image: 25 modules across 210 pixels are 8.4
    // pixels each.
    const double w = static_cast<double>(size.width()) / n;
    const double h = static_cast<double>(size.height()) / n;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (code->data[i * n + j] & 1) {
                painter.drawRect(QRectF(j * w, i * h, w, h));
            }
        }
    }
    return image;
}

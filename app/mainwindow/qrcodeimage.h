#pragma once
// The QR code of a text as an image of a given size: white ground, one black
// rectangle per dark module, modules on fractional pixels where the size is
// not a multiple of the symbol's width. Smallest symbol version 2, error
// correction level Q, 8-bit mode, case-sensitive (libqrencode).

#include <QImage>
#include <QSize>
#include <QString>

// The symbol's width in modules of the code of `text` (Latin-1), 0 when
// libqrencode makes no symbol (an empty text among others).
int qrCodeModules(const QString& text);

// A null image when libqrencode makes no symbol.
QImage qrCodeImage(const QString& text, QSize size);

#pragma once
// QR codes drawn with libqrencode: error correction level M, a quiet zone
// of four modules, black on white.

#include <QImage>
#include <QString>

namespace quorbit::ui {

inline constexpr int kQrQuietZone = 4;

// Modules across the code, quiet zone included; 0 when the text cannot be encoded.
int qrModules(const QString &text);
// The code as an image, each module `scale` pixels square; a null image
// when the text cannot be encoded.
QImage qrImage(const QString &text, int scale);

}  // namespace quorbit::ui

/*
 * Turns text into a QR symbol with libqrencode and paints it module by module into a grayscale
 * image. Both public functions encode the text anew, so they agree on its size.
 */
#include "ui/customerscreen/qrcode.h"
#include "ui/kit/logging.h"

#include <qrencode.h>

#include <memory>

namespace quorbit::ui {

namespace {

struct QrFree {
    void operator()(QRcode *q) const { QRcode_free(q); }
};
using QrPtr = std::unique_ptr<QRcode, QrFree>;

// Null for empty text, without a log entry, or when the library refuses the text, which is logged
// by byte count only.
QrPtr encode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return {};
    // Case kept; the library picks numeric, alphanumeric and byte segments.
    QrPtr q(QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!q)
        qCWarning(lcUi) << "QR code not encoded:" << bytes.size() << "bytes";
    return q;
}

}  // namespace

int qrModules(const QString &text)
{
    const QrPtr q = encode(text);
    return q ? q->width + 2 * kQrQuietZone : 0;
}

QImage qrImage(const QString &text, int scale)
{
    const QrPtr q = encode(text);
    if (!q || scale < 1)
        return QImage();
    const int n = q->width;
    // The quiet zone counts on both sides: 21 modules at scale 3 give (21 + 8) * 3 = 87 pixels.
    const int side = (n + 2 * kQrQuietZone) * scale;
    QImage img(side, side, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Bit 0 of a module's byte marks it dark; the other bits are ignored.
            if (!(q->data[y * n + x] & 1))
                continue;
            const int px = (x + kQrQuietZone) * scale, py = (y + kQrQuietZone) * scale;
            // One byte is one pixel here, so each memset blackens one row of the module.
            for (int row = py; row < py + scale; ++row)
                memset(img.scanLine(row) + px, 0, size_t(scale));
        }
    }
    return img;
}

}  // namespace quorbit::ui

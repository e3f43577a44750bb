/*
 * Supplies the logo picture at a requested height. A readable theme image is scaled and returned;
 * if the path is empty, the file is absent or it does not decode, the mark is painted in the
 * theme's accent instead.
 */
#include "ui/kit/logo.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/style.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace quorbit::ui {

QPixmap builtinLogo(const QColor &accent, int height)
{
    const int w = height * 4;
    QPixmap pm(w, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(accent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 4, height - 8, height - 8));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(QRectF(height * 0.32, height * 0.32, height * 0.36, height * 0.36));
    p.setBrush(QColor(0x5B, 0xC2, 0x36));
    QPainterPath leaf;
    leaf.moveTo(height * 0.62, height * 0.16);
    leaf.quadTo(height * 0.9, height * 0.02, height * 0.95, height * 0.2);
    leaf.quadTo(height * 0.75, height * 0.3, height * 0.62, height * 0.16);
    p.drawPath(leaf);
    QFont f = ui::antipasto(10, true);
    // The pixel size replaces the 10 points asked for here, so the name grows with the mark: 27
    // pixels at a height of 50.
    f.setPixelSize(int(height * 0.55));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(height + 6, 0, w - height - 6, height), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("quorbit"));
    return pm;
}

QPixmap shopLogo(const TTheme &th, int height)
{
    if (!th.logoImage.isEmpty() && QFile::exists(th.logoImage)) {
        QPixmap logo(th.logoImage);
        // An existing file may still not decode, which leaves a null pixmap and falls through to
        // the built-in mark.
        if (!logo.isNull())
            return logo.scaledToHeight(height * 8 / 7, Qt::SmoothTransformation);
    }
    QColor accent = ui::toQColor(th.lightColor);
    // A fully transparent accent would draw no visible disc, so it gives way to the default;
    // partial transparency is made opaque below.
    if (accent.alpha() == 0)
        accent = QColor(0xE3, 0x21, 0x55);
    accent.setAlpha(255);
    return builtinLogo(accent, height);
}

}  // namespace quorbit::ui

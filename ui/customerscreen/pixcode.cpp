/*
 * Shows a payload twice, as a QR image and as text broken at any character. setPayload() stores
 * the new text and zeroes m_scale, which forces redraw() to build an image; a resize also calls
 * redraw(), but then the image is rebuilt only if the module size changes. CodeTextLabel measures
 * and paints with the same wrap rule, so the height that redraw() sets aside matches the height
 * the text is drawn in.
 */
#include "ui/customerscreen/pixcode.h"
#include "ui/customerscreen/qrcode.h"
#include "ui/kit/style.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorbit {

namespace {
constexpr int kMinModule = 3;  // pixels per module below which a phone misreads the code
}

int CodeTextLabel::heightForWidth(int w) const
{
    // The height of 100000 leaves the text free to take as many lines as it needs; the width is
    // held at 1 or more so that a label without a size can still be measured.
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, qMax(1, w), 100000), Qt::TextWrapAnywhere, text());
    // These 4 pixels are the 2 above and 2 below the text that paintEvent() leaves free.
    return r.height() + 4;
}

QSize CodeTextLabel::sizeHint() const
{
    const int w = qMax(200, width());
    return {w, heightForWidth(w)};
}

QSize CodeTextLabel::minimumSizeHint() const
{
    return {100, fontMetrics().height()};
}

void CodeTextLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    p.drawText(rect().adjusted(0, 2, 0, -2), Qt::TextWrapAnywhere | int(alignment()), text());
}

PixCodeView::PixCodeView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pPixCodigo"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    imgPix = new QLabel(this);
    imgPix->setObjectName(QStringLiteral("imgPix"));
    imgPix->setAlignment(Qt::AlignCenter);
    imgPix->setMinimumSize(1, 1);
    // With the size hint ignored the label can shrink below its pixmap; otherwise a large image
    // would keep the view from getting smaller.
    imgPix->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    v->addWidget(imgPix, 1);
    lblPixCopiaECola = new CodeTextLabel(this);
    lblPixCopiaECola->setObjectName(QStringLiteral("lblPixCopiaECola"));
    lblPixCopiaECola->setFont(ui::antipasto(10, false));
    lblPixCopiaECola->setWordWrap(true);  // drawn broken anywhere (paintEvent)
    lblPixCopiaECola->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPixCopiaECola->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    v->addWidget(lblPixCopiaECola);
}

void PixCodeView::setPayload(const QString &payload)
{
    if (payload == m_payload)
        return;
    m_payload = payload;
    lblPixCopiaECola->setText(payload);
    lblPixCopiaECola->updateGeometry();
    m_scale = 0;
    redraw();
}

void PixCodeView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    redraw();
}

// Whole pixels per module, the code as large as the space left above the text.
void PixCodeView::redraw()
{
    const int modules = ui::qrModules(m_payload);
    if (modules == 0) {
        m_image = QImage();
        m_scale = 0;
        imgPix->clear();
        return;
    }
    const int textHeight = lblPixCopiaECola->heightForWidth(width());
    // The 8 is the layout's spacing. At 400 by 500 with 42 pixels of text, side is min(400, 450) =
    // 400, and a code of 53 modules gets 400 / 53 = 7 pixels each, 371 in all.
    const int side = qMin(width(), height() - textHeight - 8);
    const int scale = qMax(kMinModule, side / modules);
    if (scale == m_scale && !m_image.isNull())
        return;
    m_scale = scale;
    m_image = ui::qrImage(m_payload, scale);
    imgPix->setPixmap(QPixmap::fromImage(m_image));
}

}  // namespace quorbit

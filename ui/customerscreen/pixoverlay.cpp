/*
 * Lays a white sheet over the parent window with either a Pix code and its amount or a warning,
 * until a press hides it. The constructor builds the labels once; showCode fills them, fits the
 * sheet to the window and raises it, and the event filter keeps that fit afterwards. The texts
 * live in the child widgets, where payload and warning read them back.
 */
#include "ui/customerscreen/pixoverlay.h"
#include "ui/customerscreen/pixcode.h"
#include "ui/kit/widgets.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorbit {

PixOverlay::PixOverlay(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("pnlQrPix"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(40, 24, 40, 24);
    v->setSpacing(10);
    auto *titulo = ui::label(this, QStringLiteral("lblQrPixTitulo"), QStringLiteral("Pague com Pix"), 26);
    lblPixValor = ui::label(this, QStringLiteral("lblPixValor"), QString(), 40);
    for (QLabel *l : {titulo, lblPixValor}) {
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: #202020; background: transparent;"));
    }
    v->addWidget(titulo);
    v->addWidget(lblPixValor);
    m_code = new PixCodeView(this);
    m_code->setStyleSheet(QStringLiteral("QLabel { color: #202020; background: transparent; }"));
    v->addWidget(m_code, 1);
    lblQrPixAviso = ui::label(this, QStringLiteral("lblQrPixAviso"), QString(), 26);
    lblQrPixAviso->setAlignment(Qt::AlignCenter);
    lblQrPixAviso->setWordWrap(true);
    lblQrPixAviso->setStyleSheet(QStringLiteral("color: #B00020; background: transparent;"));
    lblQrPixAviso->hide();
    // Shares the stretch of the code view; showCode leaves just one of the two visible, so that
    // one gets all the spare height.
    v->addWidget(lblQrPixAviso, 1);
    auto *fechar = ui::label(this, QStringLiteral("lblQrPixFechar"), QStringLiteral("Toque na tela para fechar."), 14,
                             false);
    fechar->setAlignment(Qt::AlignCenter);
    fechar->setStyleSheet(QStringLiteral("color: #404040; background: transparent;"));
    v->addWidget(fechar);
    hide();
    window->installEventFilter(this);
}

QString PixOverlay::payload() const
{
    return m_code->payload();
}

QString PixOverlay::warning() const
{
    return lblQrPixAviso->text();
}

void PixOverlay::showCode(const QString &payload, const QString &amount, const QString &warning)
{
    lblPixValor->setText(amount);
    lblQrPixAviso->setText(warning);
    lblQrPixAviso->setVisible(!warning.isEmpty());
    m_code->setVisible(warning.isEmpty());
    setGeometry(parentWidget()->rect());
    raise();
    show();
    // With a warning the view gets an empty payload, so no code of an earlier payment stays behind
    // the warning.
    m_code->setPayload(warning.isEmpty() ? payload : QString());
}

void PixOverlay::mousePressEvent(QMouseEvent *e)
{
    // An ignored press would go on to the window underneath; accepting it makes the tap close the
    // sheet and nothing else.
    e->accept();
    hide();
}

void PixOverlay::paintEvent(QPaintEvent *)
{
    // The labels have transparent backgrounds and the styled background is off, so without this
    // fill the window would show through.
    QPainter(this).fillRect(rect(), Qt::white);
}

// Follows the window's size while it is shown.
bool PixOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // No layout of the window manages the sheet, so it must follow resizes itself. While hidden it
    // may keep an old size, since showCode sets the geometry again.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

}  // namespace quorbit

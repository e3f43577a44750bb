/*
 * Builds modal forms on one frame: the constructor lays out a title over an empty body layout,
 * which each form fills with its own widgets. The theme copied at construction colours the two
 * rectangles painted behind them. execFaded starts a fade and then blocks until the form is done.
 * Cancelling goes through reject, which refuses, hands over to the cancel action, or closes with
 * the cancel result.
 */
#include "ui/kit/dialogbase.h"
#include "ui/kit/style.h"

#include <QGraphicsOpacityEffect>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorbit::ui {

QColor toQColor(TAlphaColor c)
{
    // Alpha sits in the top byte while QColor takes it last: 0x80FF0000 becomes QColor(255, 0, 0,
    // 128).
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, (c >> 24) & 0xFF);
}

ThemedDialog::ThemedDialog(QWidget *parent, const TTheme &theme, const QString &objectName, const QString &title)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_theme(theme)
{
    setObjectName(objectName);
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("lblTitulo"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setFont(antipasto(18));
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    outer->addWidget(m_title);
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    outer->addLayout(m_body, 1);
}

void ThemedDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A theme colour of 0 counts as not set and gives way to a dark grey.
    const QColor dark = m_theme.darkColor ? toQColor(m_theme.darkColor) : QColor(30, 30, 30);
    const QColor medi = m_theme.mediColor ? toQColor(m_theme.mediColor) : QColor(55, 55, 55);
    p.fillRect(rect(), dark);
    p.fillRect(rect().adjusted(8, 8, -8, -8), medi);
}

int ThemedDialog::execFaded()
{
    // Kept forms (the confirmation, the notice) are shown many times: each
    // showing is counted, so that whoever watches the screen can tell them apart.
    setProperty("vezesExibido", property("vezesExibido").toInt() + 1);
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.0);
    setGraphicsEffect(effect);
    auto *anim = new QPropertyAnimation(effect, "opacity", this);
    anim->setDuration(300);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // Dropping the effect deletes it, so the form is painted directly again after the fade.
    connect(anim, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    // Started before exec, which blocks: the fade advances in exec's own event loop.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return exec();
}

void ThemedDialog::reject()
{
    if (m_closeRefused)
        return;
    // The action must end the dialog itself, as done is not called after it.
    if (m_cancelAction) {
        m_cancelAction();
        return;
    }
    done(m_cancelResult);
}

QLineEdit *makeEdit(QWidget *parent, const QString &objectName, const QString &placeholder, int pt)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setPlaceholderText(placeholder);
    // 16 pt gives a field at least 42 pixels high.
    e->setMinimumHeight(pt * 8 / 3);
    QFont f = e->font();
    f.setPointSize(pt);
    e->setFont(f);
    return e;
}

void noAutoDefault(QDialog &dialog)
{
    // Reaches only the buttons that exist at the call, so call it once the form is built.
    for (auto *b : dialog.findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

}  // namespace quorbit::ui

#include "ui/dialogbase.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

QColor toQColor(TAlphaColor c)
{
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
    QFont f = m_title->font();
    f.setPointSize(18);
    f.setBold(true);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    outer->addWidget(m_title);
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    outer->addLayout(m_body, 1);
}

void ThemedDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor dark = m_theme.darkColor ? toQColor(m_theme.darkColor) : QColor(30, 30, 30);
    const QColor medi = m_theme.mediColor ? toQColor(m_theme.mediColor) : QColor(55, 55, 55);
    p.fillRect(rect(), dark);
    p.fillRect(rect().adjusted(8, 8, -8, -8), medi);
}

int ThemedDialog::execFaded()
{
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.0);
    setGraphicsEffect(effect);
    auto *anim = new QPropertyAnimation(effect, "opacity", this);
    anim->setDuration(300);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    connect(anim, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return exec();
}

QPushButton *makeButton(QWidget *parent, const QString &objectName, const QString &caption, const QString &styleClass)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setProperty("quorbitStyle", styleClass);
    b->setMinimumSize(44, 48);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QGridLayout *makeKeypad(QWidget *parent, const QList<QPair<QString, QString>> &extraKeys,
                        const std::function<void(const QString &)> &onKey)
{
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    const char *order[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3"};
    int i = 0;
    for (const char *k : order) {
        auto *b = makeButton(parent, QStringLiteral("btncalc") + QLatin1String(k), QLatin1String(k));
        b->setMinimumSize(64, 56);
        QObject::connect(b, &QPushButton::clicked, parent, [onKey, b] { onKey(b->objectName()); });
        grid->addWidget(b, i / 3, i % 3);
        ++i;
    }
    auto *zero = makeButton(parent, QStringLiteral("btncalc0"), QStringLiteral("0"));
    zero->setMinimumSize(64, 56);
    QObject::connect(zero, &QPushButton::clicked, parent, [onKey, zero] { onKey(zero->objectName()); });
    grid->addWidget(zero, 3, 1);
    int col = 0, row = 3;
    for (const auto &[key, caption] : extraKeys) {
        auto *b = makeButton(parent, QStringLiteral("btncalc") + key, caption);
        b->setMinimumSize(64, 56);
        QObject::connect(b, &QPushButton::clicked, parent, [onKey, b] { onKey(b->objectName()); });
        if (row == 3 && col == 1)
            col = 2;
        grid->addWidget(b, row, col);
        if (++col > 2) {
            col = 0;
            ++row;
        }
    }
    return grid;
}

}  // namespace ui

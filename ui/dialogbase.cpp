#include "ui/dialogbase.h"
#include "ui/style.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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

void ThemedDialog::reject()
{
    if (m_closeRefused)
        return;
    if (m_cancelAction) {
        m_cancelAction();
        return;
    }
    done(m_cancelResult);
}

QPushButton *makeButton(QWidget *parent, const QString &objectName, const QString &caption, const QString &styleClass)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setProperty("quorbitStyle", styleClass);
    b->setMinimumSize(48, 48);
    b->setFont(antipasto(15));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QLineEdit *makeEdit(QWidget *parent, const QString &objectName, const QString &placeholder, int pt)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setPlaceholderText(placeholder);
    e->setMinimumHeight(pt * 8 / 3);
    QFont f = e->font();
    f.setPointSize(pt);
    e->setFont(f);
    return e;
}

void noAutoDefault(QDialog &dialog)
{
    for (auto *b : dialog.findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

QGridLayout *makeKeypad(QWidget *parent, const QList<QPair<QString, QString>> &extraKeys,
                        const std::function<void(const QString &)> &onKey)
{
    // 7 8 9 / 4 5 6 / 1 2 3 / [extra 1] 0 [extra 2]; further extra keys in a fourth column.
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    auto key = [&](const QString &k, const QString &caption, bool digit) {
        auto *b = makeButton(parent, QStringLiteral("btncalc") + k, caption,
                             digit ? QStringLiteral("QuorbitButton1") : QStringLiteral("Quorbit_Btn_Light1"));
        b->setMinimumSize(72, 60);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFont(antipasto(digit ? 22 : 15));
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QPushButton::clicked, parent, [onKey, b] { onKey(b->objectName()); });
        return b;
    };
    const char *order[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3"};
    for (int i = 0; i < 9; ++i)
        grid->addWidget(key(QLatin1String(order[i]), QLatin1String(order[i]), true), i / 3, i % 3);
    grid->addWidget(key(QStringLiteral("0"), QStringLiteral("0"), true), 3, 1);
    for (int i = 0; i < extraKeys.size(); ++i) {
        QPushButton *b = key(extraKeys[i].first, extraKeys[i].second, false);
        if (i == 0)
            grid->addWidget(b, 3, 0);
        else if (i == 1)
            grid->addWidget(b, 3, 2);
        else if (i == extraKeys.size() - 1)
            grid->addWidget(b, i - 2, 3, 4 - (i - 2), 1);  // the last key fills the column
        else
            grid->addWidget(b, i - 2, 3);
    }
    return grid;
}

}  // namespace ui

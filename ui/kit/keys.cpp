/*
 * Builds the touch keys from a KeyLook and arranges them into keypads and closing rows. Every key
 * of the keypad comes from the same factory as single keys, so captions are kept whole there too.
 * A tap on a keypad key reaches the caller through onKey; the keypad itself holds no typed value.
 */
#include "ui/kit/keys.h"
#include "ui/kit/caption.h"
#include "ui/kit/style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace quorbit::ui {

QPushButton *key(QWidget *parent, const QString &name, const QString &caption, const KeyLook &look)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setProperty("quorbitStyle", look.style);
    b->setMinimumSize(48, 48);
    b->setFont(antipasto(15));
    b->setFocusPolicy(Qt::StrongFocus);
    // The caption is kept whole from here on: the look below is fitted as
    // it is applied.
    keepCaptionWhole(b);
    // 15 points is already set above, so only another size is applied.
    if (look.pt != 15)
        b->setFont(antipasto(look.pt));
    // With a negative width only the height changes, and the least width already on the key stays.
    if (look.min.width() < 0)
        b->setMinimumHeight(look.min.height());
    else if (look.min != QSize(48, 48))
        b->setMinimumSize(look.min);
    if (!look.focus)
        b->setFocusPolicy(Qt::NoFocus);
    if (look.policy)
        b->setSizePolicy(*look.policy);
    return b;
}

QGridLayout *makeKeypad(QWidget *parent, KeypadKeys keys, const std::function<void(KeypadKey key)> &onKey)
{
    using K = KeypadKey::Kind;
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    // This lambda hides the factory of the same name, hence ui::key inside it.
    auto key = [&](KeypadKey k, const QString &caption, int row, int col, int span = 1) {
        const bool digit = k.kind == K::Digit;
        auto *b = ui::key(parent, QStringLiteral("btncalc") + k.name(), caption,
                          {.style = QLatin1String(digit ? kConfirmStyle : kCancelStyle),
                           .pt = digit || k.kind == K::Comma ? 22 : 14,
                           .min = QSize(60, 56),
                           .focus = false,
                           .policy = QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding)});
        // onKey and k are captured by value because the connection outlives this call; with parent
        // as context it ends when the parent is destroyed.
        QObject::connect(b, &QPushButton::clicked, parent, [onKey, k] { onKey(k); });
        grid->addWidget(b, row, col, 1, span);
        return b;
    };
    static const int digits[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            key(KeypadKey::number(digits[r][c]), QString::number(digits[r][c]), r, c);
    key(KeypadKey::number(0), QStringLiteral("0"), 3, 1);
    key(KeypadKey::of(K::Erase), QStringLiteral("DEL"), 0, 3);
    key(KeypadKey::of(K::Clear), QStringLiteral("CL"), 1, 3);
    if (keys.comma)
        key(KeypadKey::of(K::Comma), QStringLiteral(","), 3, 0);
    if (keys.complete)
        key(KeypadKey::of(K::Complete), QStringLiteral("Comp."), 2, 3);
    // Spans columns 2 and 3 of the last row, beside "0" in column 1.
    if (keys.delivery)
        key(KeypadKey::of(K::Delivery), QStringLiteral("Entrega"), 3, 2, 2)->setEnabled(false);
    return grid;
}

QHBoxLayout *cancelConfirmRow(QPushButton *cancel, QPushButton *confirm)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // Replaces whatever style the keys were built with; the equal stretch below gives both the
    // same share of the row.
    setStyleClass(cancel, QLatin1String(kCancelStyle));
    setStyleClass(confirm, QLatin1String(kConfirmStyle));
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);
    return row;
}

}  // namespace quorbit::ui

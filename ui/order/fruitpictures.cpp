/*
 * Draws square fruit pictures: a dark rounded tile, an emoji and, where a name is known, a
 * caption. For a list of pictures each index is turned into a catalogue code, the code is looked
 * up for a name, and the name picks the emoji. When the name gives no match the index picks it
 * instead, so a gap in the catalogue still yields a picture.
 */
#include "ui/order/fruitpictures.h"
#include "ui/kit/style.h"

#include <QPainter>
#include <QPainterPath>

namespace quorbit::ui {

// Splits accented letters into letter and mark and drops the marks, so "Limão" and "LIMAO" both
// become "limao" and can meet the unaccented keys of fruitEmoji.
static QString plain(const QString &s)
{
    QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    return out;
}

QString fruitEmoji(const QString &name, int index)
{
    // Searched in order and by substring, the first hit winning: "melancia" and "melao" must stand
    // before "mel", which both contain.
    static const QList<QPair<const char *, const char *>> byName = {
        {"abacaxi", "🍍"}, {"acerola", "🍒"}, {"cereja", "🍒"}, {"banana", "🍌"}, {"caju", "🍑"},
        {"goiaba", "🍏"}, {"kiwi", "🥝"}, {"laranja", "🍊"}, {"tangerina", "🍊"}, {"limao", "🍋"},
        {"maca", "🍎"}, {"mamao", "🍈"}, {"manga", "🥭"}, {"maracuja", "🟡"}, {"melancia", "🍉"},
        {"melao", "🍈"}, {"morango", "🍓"}, {"pera", "🍐"}, {"pessego", "🍑"}, {"acai", "🫐"},
        {"uva", "🍇"}, {"amora", "🫐"}, {"mirtilo", "🫐"}, {"coco", "🥥"}, {"abacate", "🥑"},
        {"framboesa", "🍓"}, {"cenoura", "🥕"}, {"couve", "🥬"}, {"gengibre", "🫚"}, {"hortela", "🌿"},
        {"beterraba", "🫒"}, {"tomate", "🍅"}, {"chocolate", "🍫"}, {"mel", "🍯"}, {"leite", "🥛"},
    };
    const QString p = plain(name);
    for (const auto &[key, emoji] : byName)
        if (p.contains(QLatin1String(key)))
            return QString::fromUtf8(emoji);
    static const char *const byIndex[] = {"🍍", "🍒", "🍌", "🍑", "🍏", "🥝", "🍊", "🍋", "🍎", "🍈",
                                          "🥭", "🟡", "🍉", "🍈", "🍓", "🍐", "🫐", "🍇", "🫐"};
    const int n = int(sizeof byIndex / sizeof *byIndex);
    // The double modulo also brings a negative index into range: with 19 entries, 20 gives 1 and
    // -1 gives 18.
    return QString::fromUtf8(byIndex[((index % n) + n) % n]);
}

QPixmap fruitPicture(const QString &name, int index, int px)
{
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(1, 1, px - 2, px - 2), px * 0.18, px * 0.18);
    p.fillPath(path, QColor(0x30, 0x30, 0x37));
    QFont ef(QStringLiteral("Noto Color Emoji"));
    ef.setPixelSize(int(px * (name.isEmpty() ? 0.6 : 0.5)));
    p.setFont(ef);
    // With a name the emoji keeps to the upper part, leaving the foot of the tile to the caption;
    // without one it is centred in the whole square.
    const QRect emojiRect(0, name.isEmpty() ? 0 : int(px * 0.04), px, name.isEmpty() ? px : int(px * 0.68));
    p.drawText(emojiRect, Qt::AlignCenter, fruitEmoji(name, index));
    if (!name.isEmpty()) {
        QFont tf = antipasto(8, true);
        // The size is set before the text is measured below, since the elision must reckon with
        // the font that is drawn.
        tf.setPixelSize(qMax(9, int(px * 0.15)));
        p.setFont(tf);
        p.setPen(QColor(0xF2, 0xF2, 0xF4));
        const QRect textRect(2, int(px * 0.7), px - 4, int(px * 0.28));
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(tf).elidedText(name, Qt::ElideRight, textRect.width()));
    }
    return pm;
}

QPixmap fruitPictureOf(const QList<TInsumo> &fruits, int index, int px)
{
    const QString code = QStringLiteral("FRUTA%1").arg(index + 1, 3, 10, QLatin1Char('0'));
    // Stays empty when no fruit has the code, which gives a larger emoji chosen by index and no
    // caption.
    QString name;
    for (const TInsumo &f : fruits)
        if (f.codigo == code)
            name = f.nome;  // the last one wins
    return fruitPicture(name, index, px);
}

QList<QPixmap> fruitPictures(const QList<TInsumo> &fruits, int px, int count)
{
    QList<QPixmap> out;
    for (int i = 0; i < count; ++i)
        out.append(fruitPictureOf(fruits, i, px));
    return out;
}

}  // namespace quorbit::ui

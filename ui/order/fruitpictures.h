#pragma once
// The pictures of the fruits: drawn from the colour emoji font, one picture
// per fruit code ("FRUTA001" is picture 0), with the fruit's name beneath.

#include "core/records.h"

#include <QList>
#include <QPixmap>

namespace quorbit::ui {

// The emoji that stands for a fruit of that name, or for picture index i
// when the name is not known.
QString fruitEmoji(const QString &name, int index);
// A square picture of side px.
QPixmap fruitPicture(const QString &name, int index, int px);
// The 19 pictures of the order panel, named by the fruits of the catalogue.
QList<QPixmap> fruitPictures(const QList<TInsumo> &frutas, int px, int count = 19);
// Picture `index` of those (FRUTA001 is 0), named by the catalogue.
QPixmap fruitPictureOf(const QList<TInsumo> &fruits, int index, int px);

}  // namespace quorbit::ui

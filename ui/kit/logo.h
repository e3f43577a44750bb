#pragma once
// The shop's logo: the theme's logoImage when it can be read, otherwise the
// built-in mark in the theme's accent.

#include "core/records.h"

#include <QColor>
#include <QPixmap>

namespace quorbit::ui {

// The built-in logo: a round fruit mark and the name.
QPixmap builtinLogo(const QColor &accent, int height);
// The logo of the theme at the given height.
QPixmap shopLogo(const TTheme &theme, int height);

}  // namespace quorbit::ui

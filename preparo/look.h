#pragma once
// The face of the preparation screen and the order-ready board: the
// terminal's own (core/theme.h), whatever the machine's default font is.

#include "core/theme.h"

#include <QFont>
#include <QWidget>

namespace quorbit::preparo {

inline QFont terminalFont(QFont f = QFont())
{
    f.setFamilies(themeFontFamilies());
    return f;
}

inline void useTerminalFont(QWidget *w)
{
    w->setFont(terminalFont(w->font()));
}

}  // namespace quorbit::preparo

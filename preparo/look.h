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

// The families as a style sheet's rule: a widget whose sheet sets its size
// or weight takes its family from the sheet, not from its parent.
inline QString terminalFontRule()
{
    QStringList quoted;
    for (const QString &family : themeFontFamilies())
        quoted << QLatin1Char('"') + family + QLatin1Char('"');
    return QStringLiteral("QWidget { font-family: %1; }").arg(quoted.join(QStringLiteral(", ")));
}

inline void useTerminalFont(QWidget *w)
{
    w->setFont(terminalFont(w->font()));
}

}  // namespace quorbit::preparo

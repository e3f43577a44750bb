#pragma once
// The look of the terminal: fonts, the built-in dark style sheet coloured by
// the theme, the style file of the data folder and the named style classes.

#include "core/records.h"

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;
class QAbstractScrollArea;

namespace ui {

// The bar's friendly rounded face ("Antipasto", else Quicksand, else DejaVu Sans).
QFont antipasto(int pointSize, bool bold = true);
// The application's default font families.
QStringList fontFamilies();

// "#AARRGGBB" as a style-sheet rgba(...) value.
QString cssColor(const QColor &c);
QString cssColor(TAlphaColor c);

// The built-in style sheet, its accent and surfaces taken from the theme.
QString builtinStyleSheet(const TTheme &theme);
// The style sheet in use: the data folder's Estilo.style when it exists and
// can be read, otherwise the built-in one.
QString styleSheetFor(const QString &styleFile, const TTheme &theme);

// Selects a named style ("QuorbitButton1", "Quorbit_Btn_Light1", ...) on a
// widget through its "quorbitStyle" property and re-polishes it.
void setStyleClass(QWidget *w, const QString &styleClass);

// Kinetic touch scrolling on a scroll area: drag with the finger (or the
// left mouse button) to scroll; a tap still reaches the buttons at once.
void enableTouchScrolling(QAbstractScrollArea *area);

// Paints the text colour / the fill of a single widget over the style sheet.
void paintText(QWidget *w, TAlphaColor c);
void paintFill(QWidget *w, TAlphaColor c, int radius = 0);

}  // namespace ui

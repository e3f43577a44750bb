#pragma once
// The look of the terminal: fonts, the built-in dark style sheet coloured by
// the theme, the style file of the data folder and the named style classes.

#include "core/records.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QWidget;
class QAbstractScrollArea;

namespace quorbit::ui {

// The bar's friendly rounded face ("Antipasto", else Quicksand, else DejaVu Sans).
QFont antipasto(int pointSize, bool bold = true);
// The application's default font families.
QStringList fontFamilies();
// Makes the fonts (.ttf, .otf) of a folder known to the application: the
// Windows installer puts the faces the screen is drawn in beside the
// programs, in fonts\. A folder that is not there adds nothing.
void addFontsOf(const QString &folder);

// "#AARRGGBB" as a style-sheet rgba(...) value.
QString cssColor(const QColor &c);
QString cssColor(TAlphaColor c);

// WCAG contrast ratio of two opaque colours (1 to 21) and the least ratio
// every text of the terminal keeps against its background.
double contrastRatio(const QColor &a, const QColor &b);
constexpr double kMinContrast = 4.5;
// fg itself when it reads on bg, otherwise fg moved step by step towards
// white or black (whichever reads better on bg) until it does.
QColor readableOn(const QColor &fg, const QColor &bg);

// The colours the built-in style sheet derives from a theme. Where the
// theme's contrast font does not read on its accent, the accent is darkened
// a little (at most 15 %), and where that is not enough the text on the
// accent takes the dark contrast colour instead.
struct ThemeColours {
    QColor accent;       // fill of the accent keys and of the order panel
    QColor accentDown;   // pressed accent key
    QColor onAccent;     // text on the accent fill
    QColor accentText;   // the accent as text on the dark surfaces
    QColor medi, surface, surfaceHi;
    QColor keyOnAccent, keyOnAccentText;  // keys standing on the accent panel
};
ThemeColours themeColours(const TTheme &theme);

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
void paintFill(QWidget *w, const QColor &c, int radius = 0);
void paintText(QWidget *w, const QColor &c);

// Pictures drawn from a symbol of the fonts (emoji). Every symbol drawn is
// remembered, so that a test can check each one exists in the installed fonts.
QPixmap glyphPicture(const QString &glyph, int px);
bool glyphAvailable(const QString &glyph);
QStringList glyphsDrawn();

}  // namespace quorbit::ui

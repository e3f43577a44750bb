#pragma once
// Theme files: Temas/<name>.fmt, key=value lines. Colours: "#", "x" or "$"
// followed by up to 8 hex digits (AARRGGBB), a decimal number, or a named
// colour with or without "cla".

#include "core/records.h"

#include <QStringList>

namespace quorbit {

bool ParseAlphaColor(const QString &text, TAlphaColor *out);

// Fills *theme from the lines of a theme file. Throws QuorbitError naming the
// file and the line when a colour does not convert.
void ApplyThemeLines(const QString &name, const QStringList &lines, const QString &fileLabel, TTheme *theme);
// Reads the theme file. Throws QuorbitError when it is missing or a colour is bad.
TTheme CarregarTema(const QString &themesDir, const QString &name);

inline bool IsLunabela(const TTheme &t) { return t.name == QLatin1String("lunabela"); }

// The font of the terminal's screens, in the order they are tried: the bar's
// friendly rounded face ("Antipasto", else Quicksand), then DejaVu Sans, and
// the emoji font for the symbols. Every program that draws for the bar uses it.
QStringList themeFontFamilies();

}  // namespace quorbit

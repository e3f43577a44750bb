/*
 * Turns a theme into the look of the widgets. themeColours derives a palette, choosing text
 * colours by contrast, and builtinStyleSheet writes it into a style sheet template, which
 * styleSheetFor returns unless a style file can be opened. The sheet's rules select on the
 * quorbitStyle property that setStyleClass sets, while paintText and paintFill give a single
 * widget a sheet of its own. The glyph functions draw symbols as pictures, keep a process-wide
 * list of those drawn and check symbols against the application's font families.
 */
#include "ui/kit/style.h"
#include "ui/kit/dialogbase.h"
#include "core/theme.h"

#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QScroller>
#include <QScrollerProperties>
#include <QStyle>
#include <QWidget>

namespace quorbit::ui {

QStringList fontFamilies()
{
    return themeFontFamilies();
}

void addFontsOf(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
        QFontDatabase::addApplicationFont(dir.filePath(name));
}

QFont antipasto(int pointSize, bool bold)
{
    QFont f;
    f.setFamilies(fontFamilies());
    f.setPointSize(pointSize);
    // The lighter cut is Medium, not Normal.
    f.setWeight(bold ? QFont::Bold : QFont::Medium);
    return f;
}

QString cssColor(const QColor &c)
{
    // Alpha is written as 0 to 255, the range Qt style sheets take, not the 0 to 1 of web CSS:
    // half-transparent black gives rgba(0, 0, 0, 128).
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString cssColor(TAlphaColor c)
{
    return cssColor(toQColor(c));
}

static QColor orDefault(TAlphaColor c, const QColor &fallback)
{
    // A value of 0 counts as "not set" and takes the fallback. A colour with alpha 0 but other
    // bits set is not caught here.
    return c ? toQColor(c) : fallback;
}

// Relative luminance, from 0 for black to 1 for white: each sRGB channel is made linear and then
// weighted, the weights adding up to 1. Alpha is ignored, so callers pass opaque colours.
static double luminance(const QColor &c)
{
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor readableOn(const QColor &fg, const QColor &bg)
{
    if (contrastRatio(fg, bg) >= kMinContrast)
        return fg;
    // One of the two extremes is enough on any background: the ratios of black and white against
    // it multiply to 21, so the better one is at least the square root of 21, about 4.58, just
    // above kMinContrast.
    const QColor target = contrastRatio(Qt::black, bg) > contrastRatio(Qt::white, bg) ? QColor(Qt::black) : QColor(Qt::white);
    QColor c = fg;
    for (int step = 1; step <= 20; ++step) {
        // Each step mixes from the original fg, 5 % further every time, so the first colour that
        // passes stays as close to fg as the steps allow. Step 20 is the target itself.
        const double t = step / 20.0;
        c = QColor::fromRgbF(fg.redF() + (target.redF() - fg.redF()) * t, fg.greenF() + (target.greenF() - fg.greenF()) * t,
                             fg.blueF() + (target.blueF() - fg.blueF()) * t);
        if (contrastRatio(c, bg) >= kMinContrast)
            return c;
    }
    return c;
}

// The order matters: the surfaces come from medi, the accent fill is settled together with its
// text, and the remaining colours are then measured against those results.
ThemeColours themeColours(const TTheme &theme)
{
    ThemeColours c;
    QColor accent = orDefault(theme.lightColor, QColor(0xE3, 0x21, 0x55));
    // Catches a theme value that is not 0 and so passed orDefault, yet has alpha 0.
    if (accent.alpha() == 0)
        accent = QColor(0xE3, 0x21, 0x55);
    // Contrast is computed without alpha, so its result holds just for opaque colours.
    accent.setAlpha(255);
    QColor ink = orDefault(theme.contrastFont, QColor(Qt::white));
    ink.setAlpha(255);
    c.medi = orDefault(theme.mediColor, QColor(0x2B, 0x2B, 0x2B));
    c.medi.setAlpha(255);
    // lighter(115) multiplies the HSV brightness by 1.15. The default medi of 43 gives about 49
    // for surface and 60 for surfaceHi; pure black stays black in all three.
    c.surface = c.medi.lighter(115);
    c.surfaceHi = c.medi.lighter(140);

    // The accent fill keeps the theme's colour where its contrast font reads
    // on it, or reads after a slight darkening; otherwise the text on it
    // takes the dark contrast colour.
    c.accent = accent;
    // Tries the brightness divided by 1.01, 1.02 and so on to 1.15, starting from the theme's
    // accent each time so that the darkening does not add up. The default accent with white text
    // has a ratio of about 4.55 and skips the loop.
    for (int f = 101; f <= 115 && contrastRatio(ink, c.accent) < kMinContrast; ++f)
        c.accent = accent.darker(f);
    // Asked again because the loop also ends when it runs out of steps without reaching the
    // contrast.
    if (contrastRatio(ink, c.accent) >= kMinContrast) {
        c.onAccent = ink;
    } else {
        // Takes back the darkening, which would work against dark text. The near-black is a
        // starting point: on an accent too dark for it, readableOn moves it towards white.
        c.accent = accent;
        c.onAccent = readableOn(QColor(0x14, 0x14, 0x18), accent);
    }
    c.accentDown = contrastRatio(c.onAccent, Qt::black) > contrastRatio(c.onAccent, Qt::white) ? c.accent.lighter(125)
                                                                                               : c.accent.darker(125);
    // Headings and figures in the accent colour stand on the lightest surface.
    c.accentText = readableOn(accent, c.surfaceHi);
    // Keys that stand on the accent panel take its contrary: dark on a
    // bright accent, light on a dark one.
    const bool brightAccent = c.accent.lightnessF() > 0.3;
    // The limit of 0.3 is on HSL lightness, so middle tones count as bright: the default accent,
    // at about 0.51, gets dark keys with white captions.
    c.keyOnAccent = brightAccent ? QColor(0x18, 0x18, 0x1C) : QColor(0xF3, 0xF3, 0xF6);
    c.keyOnAccentText = brightAccent ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x1C, 0x1C, 0x20);
    return c;
}

QString builtinStyleSheet(const TTheme &theme)
{
    const ThemeColours tc = themeColours(theme);
    const QColor &accent = tc.accent;
    const QColor &accentDown = tc.accentDown;
    const QColor &surface = tc.surface;
    const QColor &surfaceHi = tc.surfaceHi;
    // Mind the names: onAccent here is the fill of a key standing on the accent panel
    // (keyOnAccent). The text on an accent fill is tc.onAccent, which goes into @ACCENTINK@.
    const QColor &onAccent = tc.keyOnAccent;
    const QColor &onAccentText = tc.keyOnAccentText;

    // Template with @NAME@ marks for the theme's colours. A rule with [quorbitStyle="..."] is more
    // specific than the plain QPushButton rule and overrides it; properties it leaves out, such as
    // the bold weight, still come from the plain rule. A new mark needs its own replace below, or
    // it stays in the sheet as text.
    QString css = QStringLiteral(R"(
QWidget { color: #F2F2F4; }
QToolTip { color: #F2F2F4; background: #2A2A30; border: 1px solid @ACCENT@; }
QLineEdit, QComboBox, QAbstractSpinBox {
  background: #1B1B1F; color: #FFFFFF; border: 2px solid @SURFACEHI@; border-radius: 8px;
  padding: 4px 8px; selection-background-color: @ACCENT@; selection-color: #FFFFFF;
}
QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus { border-color: @ACCENT@; }
QComboBox QAbstractItemView { background: #1B1B1F; color: #FFFFFF; selection-background-color: @ACCENT@; }
QPushButton {
  background: @SURFACE@; color: #FFFFFF; border: 1px solid @SURFACEHI@;
  border-radius: 12px; padding: 6px 10px; font-weight: bold;
}
QPushButton:pressed { background: @ACCENT@; border-color: @ACCENT@; color: @ACCENTINK@; }
QPushButton:disabled { color: #7A7A80; background: #232327; border-color: #2C2C31; }
QPushButton[quorbitStyle="QuorbitButton1"] {
  background: @ACCENT@; border: none; border-radius: 14px; color: @ACCENTINK@;
}
QPushButton[quorbitStyle="QuorbitButton1"]:pressed { background: @ACCENTDOWN@; }
QPushButton[quorbitStyle="QuorbitButton1"]:disabled { background: #3A3A40; color: #8A8A90; }
QPushButton[quorbitStyle="QuorbitButtonOnAccent"] {
  background: @ONACCENT@; border: none; border-radius: 14px; color: @ONACCENTTEXT@;
}
QPushButton[quorbitStyle="QuorbitButtonOnAccent"]:pressed { background: @SURFACEHI@; color: #FFFFFF; }
QPushButton[quorbitStyle="QuorbitProduct"] {
  background: @SURFACE@; border: 1px solid @SURFACEHI@; border-bottom: 4px solid @ACCENT@;
  border-radius: 14px; color: #FFFFFF; padding: 4px 8px;
}
QPushButton[quorbitStyle="QuorbitProduct"]:pressed { background: @ACCENT@; color: @ACCENTINK@; }
QPushButton[quorbitStyle="QuorbitOption"] {
  background: @SURFACE@; border: 2px solid @SURFACEHI@; border-radius: 16px; color: #FFFFFF;
}
QPushButton[quorbitStyle="QuorbitOption"]:checked { background: @ACCENT@; border: 3px solid #FFFFFF; color: @ACCENTINK@; }
QPushButton[quorbitStyle="QuorbitCircle"] {
  background: @SURFACE@; border: 3px solid @SURFACEHI@; border-radius: 40px; color: #FFFFFF;
}
QPushButton[quorbitStyle="QuorbitCircle"]:checked { background: @ACCENT@; border-color: #FFFFFF; color: @ACCENTINK@; }
QPushButton[quorbitStyle="QuorbitKey1"] {
  background: @SURFACE@; color: #FFFFFF; border: 1px solid @SURFACEHI@; border-radius: 10px;
}
QPushButton[quorbitStyle="QuorbitDestructive"] {
  background: #3A1418; color: #FFB4B4; border: 2px solid #E5484D; border-radius: 14px;
}
QPushButton[quorbitStyle="QuorbitDestructive"]:pressed { background: #E5484D; color: #000000; }
QPushButton[quorbitStyle="Quorbit_Btn_Light1"] {
  background: #F3F3F6; color: #1C1C20; border: none; border-radius: 14px;
}
QPushButton[quorbitStyle="Quorbit_Btn_Light1"]:pressed { background: #CFCFD6; }
QPushButton[quorbitStyle="Quorbit_Btn_Light1"]:disabled { background: #8C8C92; color: #55555A; }
QPushButton[quorbitStyle="Quorbit_Btn_Light2"] {
  background: #ECECF0; color: #1C1C20; border: none; border-radius: 10px;
}
QPushButton[quorbitStyle="Quorbit_Btn_Light2"]:pressed { background: #C8C8CF; }
QPushButton[quorbitStyle="Quorbit_Btn_Rounded1"] {
  background: @SURFACEHI@; color: #FFFFFF; border: none; border-radius: 22px;
}
QPushButton[quorbitStyle="PedidoFrutasAddBtnStyle1"] {
  background: @ACCENT@; color: @ACCENTINK@; border: none; border-radius: 10px;
}
QPushButton[quorbitStyle="PedidoFrutasAddBtnStyle1"]:pressed { background: @ACCENTDOWN@; }
QPushButton[quorbitStyle="QuorbitImageButton1"] {
  background: @SURFACE@; border: 2px solid @SURFACE@; border-radius: 16px; padding: 2px;
}
QPushButton[quorbitStyle="QuorbitImageButton1"]:pressed { border-color: @ACCENT@; }
QPushButton[quorbitStyle="QuorbitLink"] {
  background: transparent; border: none; color: #F2F2F4; text-align: left; padding: 2px 6px; font-weight: normal;
}
QPushButton[quorbitStyle="QuorbitLink"]:pressed { color: @ACCENTTEXT@; }
QFrame[quorbitStyle="pCTopStyle1"] { background: @SURFACE@; border-radius: 12px; }
QFrame[quorbitStyle="pdireitostyle1"] { background: #16161A; }
QFrame[quorbitStyle="QuorbitCard"] { background: #1C1C21; border: 1px solid #26262C; border-radius: 18px; }
QFrame[quorbitStyle="QuorbitBar"] { background: #18181C; border-radius: 16px; }
QLabel[quorbitStyle="Heading"] { color: @ACCENTTEXT@; font-weight: bold; }
QLabel[quorbitStyle="Muted"] { color: @MUTED@; }
QProgressBar { background: #1E1E22; border: none; border-radius: 5px; }
QProgressBar::chunk { background: @ACCENT@; border-radius: 5px; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { width: 8px; background: transparent; margin: 2px; }
QScrollBar:horizontal { height: 8px; background: transparent; margin: 2px; }
QScrollBar::handle { background: #55555D; border-radius: 4px; min-height: 30px; min-width: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)");
    // The closing @ is part of each mark, so @ACCENT@ does not match inside @ACCENTDOWN@ or
    // @ONACCENT@ and the order of the replacements is free.
    css.replace(QStringLiteral("@ONACCENTTEXT@"), cssColor(onAccentText));
    css.replace(QStringLiteral("@ACCENTINK@"), cssColor(tc.onAccent));
    // The grey is measured against surfaceHi and moves away from its fixed value when the theme
    // makes that surface too bright for it.
    css.replace(QStringLiteral("@MUTED@"), cssColor(readableOn(QColor(0xA8, 0xA8, 0xB0), surfaceHi)));
    css.replace(QStringLiteral("@ACCENTTEXT@"), cssColor(tc.accentText));
    css.replace(QStringLiteral("@ONACCENT@"), cssColor(onAccent));
    css.replace(QStringLiteral("@ACCENTDOWN@"), cssColor(accentDown));
    css.replace(QStringLiteral("@ACCENT@"), cssColor(accent));
    css.replace(QStringLiteral("@SURFACEHI@"), cssColor(surfaceHi));
    css.replace(QStringLiteral("@SURFACE@"), cssColor(surface));
    return css;
}

QString styleSheetFor(const QString &styleFile, const TTheme &theme)
{
    QFile f(styleFile);
    // A file that opens is used as it stands: the theme's colours are not put into it, and an
    // empty file gives an empty sheet, not the built-in one.
    if (!styleFile.isEmpty() && f.exists() && f.open(QIODevice::ReadOnly))
        return QString::fromUtf8(f.readAll());
    return builtinStyleSheet(theme);
}

void setStyleClass(QWidget *w, const QString &styleClass)
{
    // Skips the re-polish, which makes the style work out its rules for the widget again, when the
    // class does not change.
    if (w->property("quorbitStyle").toString() == styleClass)
        return;
    w->setProperty("quorbitStyle", styleClass);
    // Qt matches property selectors when a widget is polished, so changing the property alone
    // would leave the old look. The property has to be set before this pair runs.
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

void enableTouchScrolling(QAbstractScrollArea *area)
{
    // The gesture and the properties below belong to the viewport, the widget that receives the
    // drags, not to the area itself.
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *s = QScroller::scroller(area->viewport());
    QScrollerProperties p = s->scrollerProperties();
    // With no delay a press reaches the key under the finger at once instead of being held back
    // until the scroller has ruled out a drag.
    p.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    // In metres: the finger has to move 4 mm before a tap becomes a drag.
    p.setScrollMetric(QScrollerProperties::DragStartDistance, 0.004);
    // Past the end the content follows at 0.3 of the finger's way, so a drag of 100 pixels moves
    // it 30; the next value limits the overshoot to a tenth of the viewport.
    p.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.3);
    p.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
    // p is a copy, so the values take effect with this call.
    s->setScrollerProperties(p);
}

void paintText(QWidget *w, TAlphaColor c)
{
    // Without a name the colour is set with no selector and passes on to the child widgets too;
    // with one, the rule is tied to that name. setStyleSheet replaces the widget's own sheet, so
    // of several paintText and paintFill calls on one widget the last one stands.
    if (w->objectName().isEmpty())
        w->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c)));
    else
        w->setStyleSheet(QStringLiteral("#%1 { color: %2; }").arg(w->objectName(), cssColor(c)));
}

// The rule finds the widget by its objectName, so the name must be set before the call and stay
// the same afterwards.
void paintFill(QWidget *w, TAlphaColor c, int radius)
{
    // A plain QWidget subclass does not draw a style sheet background without this attribute.
    w->setAttribute(Qt::WA_StyledBackground, true);
    w->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: %3px; }")
                         .arg(w->objectName(), cssColor(c))
                         .arg(radius));
}

// Same rules as the overload above, for a colour that is already a QColor, such as one from
// ThemeColours.
void paintFill(QWidget *w, const QColor &c, int radius)
{
    w->setAttribute(Qt::WA_StyledBackground, true);
    w->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: %3px; }")
                         .arg(w->objectName(), cssColor(c))
                         .arg(radius));
}

void paintText(QWidget *w, const QColor &c)
{
    if (w->objectName().isEmpty())
        w->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c)));
    else
        w->setStyleSheet(QStringLiteral("#%1 { color: %2; }").arg(w->objectName(), cssColor(c)));
}

// The list is created on first use and handed out by reference, so additions last as long as the
// program. It has no lock; its users belong on the GUI thread, as QPixmap does.
static QStringList &drawnGlyphs()
{
    static QStringList list;
    return list;
}

QPixmap glyphPicture(const QString &glyph, int px)
{
    // Noted before drawing and whether or not a font has the symbol, so a missing one is still
    // listed. Repeated symbols are listed once.
    if (!drawnGlyphs().contains(glyph))
        drawnGlyphs().append(glyph);
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("Noto Color Emoji"));
    // The symbol takes four fifths of the square, 32 of 40 pixels, which leaves a margin around
    // it.
    f.setPixelSize(int(px * 0.8));
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return pm;
}

QStringList glyphsDrawn()
{
    // Returns a copy, so a caller cannot change the record.
    return drawnGlyphs();
}

bool glyphAvailable(const QString &glyph)
{
    // Every code point of the glyph (variation selectors aside) must be in
    // one of the application's font families.
    const QList<uint> points = glyph.toUcs4();
    for (uint ucs : points) {
        // Variation selectors, the zero-width joiner and ASCII are passed over. Of a keycap such
        // as 1, U+FE0F, U+20E3 just the last is looked up. A text with nothing left to look up
        // counts as available.
        if (ucs == 0xFE0F || ucs == 0xFE0E || ucs == 0x200D || ucs < 0x80)
            continue;
        // Each code point is searched for separately, so the parts of one glyph may come from
        // different families.
        bool found = false;
        for (const QString &family : fontFamilies()) {
            if (!QFontDatabase::hasFamily(family))
                continue;
            QFont f(family);
            const QRawFont raw = QRawFont::fromFont(f);
            // Qt silently substitutes another font when it cannot supply the one asked for.
            // Comparing the family name keeps a substitute's characters from being credited to
            // this family.
            if (raw.isValid() && raw.familyName() == family && raw.supportsCharacter(ucs)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

}  // namespace quorbit::ui

#pragma once
// Captions that fit: a key's caption kept whole (broken into two lines near
// its middle rather than cut), and a one-line label whose font steps down
// until its text fits.

#include <QLabel>
#include <QString>

class QFontMetrics;
class QPushButton;
class QResizeEvent;

namespace quorbit::ui {

// Breaks a caption into two lines near its middle: at a blank, or after a
// hyphen ("Segunda-" / "feira"); a caption without either stays whole.
QString breakInTwoLines(const QString &text);
// The caption as it fits `width`: whole on one line, or broken in two.
QString fitCaption(const QString &text, const QFontMetrics &fm, int width);


// Keeps a key's caption whole: it breaks into two lines near its middle when
// the key is narrower than the caption, and the key never gets narrower than
// its caption so broken. A caption set later is kept whole the same way.
void keepCaptionWhole(QPushButton *b);

// A one-line label whose text is never cut: when the text is wider than the
// label at its full size, the font steps down a point at a time until it
// fits (the clock's longest dates, "Segunda-feira, 09 de novembro de …",
// on the narrowest screens).
class FittingLabel : public QLabel {
    Q_OBJECT
public:
    FittingLabel(const QString &name, int fullPt, QWidget *parent);
    void setFittedText(const QString &text);
    // The size the text takes whenever it fits.
    void setFullPointSize(int pt);
    int fullPointSize() const { return m_fullPt; }
protected:
    void resizeEvent(QResizeEvent *e) override;
private:
    void fit();
    int m_fullPt;
};

}  // namespace quorbit::ui

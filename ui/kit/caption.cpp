/*
 * Keeps text readable in the room it gets, by two different means. On a button, WholeCaption
 * listens to the button's events and switches the caption between one line and two, holding the
 * minimum width at what the broken caption needs. A FittingLabel leaves its text alone and shrinks
 * the font instead, fitting it again after a new text, a new full size or a resize.
 */
#include "ui/kit/caption.h"
#include "ui/kit/style.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>

namespace quorbit::ui {

QString breakInTwoLines(const QString &text)
{
    int best = -1;
    for (int i = 0; i < text.size(); ++i) {
        const bool blank = text[i] == QLatin1Char(' ');
        const bool hyphen = text[i] == QLatin1Char('-') && i > 0 && i + 1 < text.size();
        // Compares distances from the middle, so a blank and a hyphen compete on equal terms, and
        // the earlier one is kept when both are equally near.
        if ((blank || hyphen) && (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
            best = i;
    }
    if (best < 0)
        return text;
    // The hyphen belongs to the word and is kept; a blank gives way to the line break.
    if (text[best] == QLatin1Char('-'))
        return text.left(best + 1) + QLatin1Char('\n') + text.mid(best + 1);
    return text.left(best) + QLatin1Char('\n') + text.mid(best + 1);
}

QString fitCaption(const QString &text, const QFontMetrics &fm, int width)
{
    return fm.horizontalAdvance(text) <= width ? text : breakInTwoLines(text);
}

namespace {

int textWidth(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

// Lives as a child of its button and edits the button's text in place, so code that reads text()
// may find a line break in it. The caption as it was given is kept in m_caption.
class WholeCaption : public QObject {
public:
    explicit WholeCaption(QPushButton *b) : QObject(b), m_caption(b->text()), m_shown(b->text())
    {
        b->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            fit(static_cast<QPushButton *>(o));
            break;
        default:
            break;
        }
        // False lets the button handle the event as usual.
        return false;
    }

private:
    void fit(QPushButton *b)
    {
        if (b->text() != m_shown)  // set from outside since the last fit
            m_caption = b->text();
        const QFontMetrics fm(b->font());
        // The key's own margins: its size hint less the text it now shows.
        const int margins = b->sizeHint().width() - textWidth(fm, b->text());
        // Choices whose caption is their name (the drink form's) keep it on one line.
        const QString broken = b->property("quorbitOneLine").toBool() ? m_caption : breakInTwoLines(m_caption);
        const int least = margins + textWidth(fm, broken);
        // The minimum its maker gave stays the floor; ours follows the style
        // in use (the style sheet's margins replace the platform style's).
        if (b->minimumWidth() != m_setMinimum)
            m_baseMinimum = b->minimumWidth();
        m_setMinimum = qMax(m_baseMinimum, least);
        if (b->minimumWidth() != m_setMinimum)
            b->setMinimumWidth(m_setMinimum);
        // Each fit decides anew from the whole caption, so a key that gets wider returns to one
        // line.
        const QString shown = margins + textWidth(fm, m_caption) <= b->width() ? m_caption : broken;
        m_shown = shown;
        if (shown != b->text())
            b->setText(shown);
        if (shown.contains(QLatin1Char('\n'))) {
            const int high = fm.lineSpacing() * 2 + 12;
            if (b->minimumHeight() < high)
                b->setMinimumHeight(high);
        }
    }

    QString m_caption, m_shown;
    int m_baseMinimum = 0, m_setMinimum = -1;
};

}  // namespace

void keepCaptionWhole(QPushButton *b)
{
    if (!b->findChild<WholeCaption *>(QString(), Qt::FindDirectChildrenOnly))
        new WholeCaption(b);
}


FittingLabel::FittingLabel(const QString &name, int fullPt, QWidget *parent) : QLabel(parent), m_fullPt(fullPt)
{
    setObjectName(name);
    setFont(ui::antipasto(fullPt));
}

void FittingLabel::setFittedText(const QString &text)
{
    if (text == this->text())
        return;  // the clock ticks every second; its text changes once a minute
    setText(text);
    fit();
}

void FittingLabel::setFullPointSize(int pt)
{
    m_fullPt = pt;
    fit();
}

void FittingLabel::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    fit();
}

// Starts from the full size each time, so the text grows back when there is room again. If 18
// points are too wide and 17 fit, a full size of 20 ends at 17. At 8 points it stops, even if the
// text is still too wide.
void FittingLabel::fit()
{
    constexpr int kSmallest = 8;
    QFont f = font();
    f.setPointSize(m_fullPt);
    const int room = contentsRect().width();
    while (f.pointSize() > kSmallest && QFontMetrics(f).horizontalAdvance(text()) > room)
        f.setPointSize(f.pointSize() - 1);
    // Setting a font makes the layout look at the label again, so an unchanged size is not set.
    if (f.pointSize() != font().pointSize())
        setFont(f);
}

}  // namespace quorbit::ui

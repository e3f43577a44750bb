/*
 * Builds the frame of a modal form and the touch controls that go into it. A ThemedDialog starts
 * with a title and an empty body layout; the caller fills body() and then calls execFaded(), which
 * blocks until the dialog is closed. Escape and close requests arrive at reject(), which refuses,
 * runs the cancel action or closes with the cancel result. makeButton() gives a key a caption that
 * refits itself through an event filter, and makeKeypad() is built from such keys. The keypad and
 * the row of closing keys come back as layouts without a parent, which the caller must add to a
 * layout of its own.
 */
#include "ui/dialogbase.h"
#include "ui/style.h"

#include <QGraphicsOpacityEffect>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

QColor toQColor(TAlphaColor c)
{
    // The bytes are alpha, red, green and blue from the top: 0xFF102030 gives red 16, green 32,
    // blue 48 and alpha 255.
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, (c >> 24) & 0xFF);
}

ThemedDialog::ThemedDialog(QWidget *parent, const TTheme &theme, const QString &objectName, const QString &title)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_theme(theme)
{
    setObjectName(objectName);
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("lblTitulo"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setFont(antipasto(18));
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    outer->addWidget(m_title);
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    outer->addLayout(m_body, 1);
}

void ThemedDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A colour of 0 counts as not set and gets a dark grey instead.
    const QColor dark = m_theme.darkColor ? toQColor(m_theme.darkColor) : QColor(30, 30, 30);
    const QColor medi = m_theme.mediColor ? toQColor(m_theme.mediColor) : QColor(55, 55, 55);
    p.fillRect(rect(), dark);
    // This leaves 8 pixels of the darker fill showing on each side. The layout's margins of 12
    // keep the title and the body 4 pixels clear of that frame.
    p.fillRect(rect().adjusted(8, 8, -8, -8), medi);
}

int ThemedDialog::execFaded()
{
    // Kept forms (the confirmation, the notice) are shown many times: each
    // showing is counted, so that whoever watches the screen can tell them apart.
    setProperty("vezesExibido", property("vezesExibido").toInt() + 1);
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.0);
    setGraphicsEffect(effect);
    auto *anim = new QPropertyAnimation(effect, "opacity", this);
    anim->setDuration(300);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // Passing null makes the widget delete the effect, so the dialog is painted directly again
    // once it is opaque.
    connect(anim, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    // The animation has to start before exec(), which does not return until the dialog closes; the
    // dialog's event loop is what drives the fade.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return exec();
}

QString breakInTwoLines(const QString &text)
{
    int best = -1;
    for (int i = 0; i < text.size(); ++i) {
        const bool blank = text[i] == QLatin1Char(' ');
        // A hyphen at either end is no place to break, as it would leave a line empty or with the
        // hyphen alone.
        const bool hyphen = text[i] == QLatin1Char('-') && i > 0 && i + 1 < text.size();
        // The candidate nearest the middle wins, and on a tie the earlier one stays: "ab c de" has
        // its middle at 3 and blanks at 2 and 4, so it breaks at 2.
        if ((blank || hyphen) && (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
            best = i;
    }
    if (best < 0)
        return text;
    // A hyphen stays at the end of the first line, while a blank is replaced by the line break.
    // "Segunda-feira" has its hyphen at 7, so the first line takes 8 characters.
    if (text[best] == QLatin1Char('-'))
        return text.left(best + 1) + QLatin1Char('\n') + text.mid(best + 1);
    return text.left(best) + QLatin1Char('\n') + text.mid(best + 1);
}

QString fitCaption(const QString &text, const QFontMetrics &fm, int width)
{
    // The broken caption is not measured again, so it can still be wider than `width`.
    return fm.horizontalAdvance(text) <= width ? text : breakInTwoLines(text);
}

void ThemedDialog::reject()
{
    // Refusal comes first, so not even the cancel action runs while it is set.
    if (m_closeRefused)
        return;
    if (m_cancelAction) {
        // The dialog stays open unless the action closes it. The action has to use done() or
        // accept(), since a call to reject() would come straight back here.
        m_cancelAction();
        return;
    }
    done(m_cancelResult);
}

QPushButton *makeButton(QWidget *parent, const QString &objectName, const QString &caption, const QString &styleClass)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setProperty("quorbitStyle", styleClass);
    b->setMinimumSize(48, 48);
    b->setFont(antipasto(15));
    b->setFocusPolicy(Qt::StrongFocus);
    // Comes after the caption, minimum size and font are set, so that the helper starts from the
    // finished key.
    keepCaptionWhole(b);
    return b;
}

QLineEdit *makeEdit(QWidget *parent, const QString &objectName, const QString &placeholder, int pt)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setPlaceholderText(placeholder);
    // The height in pixels follows the point size: 16 points give 16 * 8 / 3 = 42.
    e->setMinimumHeight(pt * 8 / 3);
    QFont f = e->font();
    f.setPointSize(pt);
    e->setFont(f);
    return e;
}

void noAutoDefault(QDialog &dialog)
{
    // Only buttons that exist by now are reached, so this call belongs after the form is built.
    for (auto *b : dialog.findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

QGridLayout *makeKeypad(QWidget *parent, KeypadKeys keys, const std::function<void(const QString &)> &onKey)
{
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    // Makes one key and places it in the grid. The name built here is also what onKey receives,
    // "btncalc7" for the digit 7, so renaming a key changes what its handler sees.
    auto key = [&](const QString &k, const QString &caption, int row, int col, int span = 1) {
        const bool digit = k.size() == 1 && k[0].isDigit();
        auto *b = makeButton(parent, QStringLiteral("btncalc") + k, caption,
                             QLatin1String(digit ? kConfirmStyle : kCancelStyle));
        b->setMinimumSize(60, 56);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFont(antipasto(digit || k == QLatin1String("v") ? 22 : 14));
        // Undoes the focus policy from makeButton(), so that a tap on the keypad leaves the
        // keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        // The handler is copied into the connection, so it may outlive this call; with `parent` as
        // context the connection ends when the parent is destroyed.
        QObject::connect(b, &QPushButton::clicked, parent, [onKey, b] { onKey(b->objectName()); });
        grid->addWidget(b, row, col, 1, span);
        return b;
    };
    static const char *const digits[3][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            key(QLatin1String(digits[r][c]), QLatin1String(digits[r][c]), r, c);
    key(QStringLiteral("0"), QStringLiteral("0"), 3, 1);
    key(QStringLiteral("del"), QStringLiteral("DEL"), 0, 3);
    key(QStringLiteral("cl"), QStringLiteral("CL"), 1, 3);
    if (keys.comma)
        key(QStringLiteral("v"), QStringLiteral(","), 3, 0);
    if (keys.complete)
        key(QStringLiteral("comp"), QStringLiteral("Comp."), 2, 3);
    // Takes the last two columns of the bottom row.
    if (keys.delivery)
        key(QStringLiteral("tx"), QStringLiteral("Entrega"), 3, 2, 2)->setEnabled(false);
    return grid;
}

QHBoxLayout *cancelConfirmRow(QPushButton *cancel, QPushButton *confirm)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // Sets the styles again whatever the two keys were made with, so that the pair looks the same
    // in each form.
    setStyleClass(cancel, QLatin1String(kCancelStyle));
    setStyleClass(confirm, QLatin1String(kConfirmStyle));
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);
    return row;
}

namespace {

int textWidth(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    // A broken caption is as wide as its widest line.
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

// Watches one button and chooses between its caption on one line and on two. It is a child of the
// button and is deleted with it. m_caption holds the whole caption and m_shown the text last put
// on the button; a difference between m_shown and the button's text reveals a caption set by other
// code.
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
            // Each of these events can change the room or the text's width. fit() may itself cause
            // more of them, but it calls a setter only when the value differs, so the rounds come
            // to an end.
            fit(static_cast<QPushButton *>(o));
            break;
        default:
            break;
        }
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
        // With margins of 20, a caption 150 wide whole and 90 broken needs at least 110. At a
        // width of 140 it shows broken, and from 170 on it shows whole.
        const int least = margins + textWidth(fm, broken);
        // The minimum its maker gave stays the floor; ours follows the style
        // in use (the style sheet's margins replace the platform style's).
        if (b->minimumWidth() != m_setMinimum)
            m_baseMinimum = b->minimumWidth();
        // Worked out from the maker's minimum and not from the last result, so the key can get
        // narrower again after a shorter caption.
        m_setMinimum = qMax(m_baseMinimum, least);
        if (b->minimumWidth() != m_setMinimum)
            b->setMinimumWidth(m_setMinimum);
        const QString shown = margins + textWidth(fm, m_caption) <= b->width() ? m_caption : broken;
        // Stored before setText(), so that a fit started by the change does not take the broken
        // text for a new caption.
        m_shown = shown;
        if (shown != b->text())
            b->setText(shown);
        if (shown.contains(QLatin1Char('\n'))) {
            // Room for two lines and 12 pixels around them; a greater minimum height is left as it
            // is.
            const int high = fm.lineSpacing() * 2 + 12;
            if (b->minimumHeight() < high)
                b->setMinimumHeight(high);
        }
    }

    QString m_caption, m_shown;
    // No widget has a minimum width of -1, so the first fit takes the button's current minimum as
    // its maker's.
    int m_baseMinimum = 0, m_setMinimum = -1;
};

}  // namespace

void keepCaptionWhole(QPushButton *b)
{
    if (!b->findChild<WholeCaption *>(QString(), Qt::FindDirectChildrenOnly))
        new WholeCaption(b);
}

}  // namespace ui

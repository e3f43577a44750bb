/*
 * Lays out the letter keys and turns each tap into either a signal or a synthetic key event. In
 * the Identify variant captions leave as signals and the owner edits its own field. In the Entry
 * variant an event filter on the watched fields remembers the last one focused, and pressed types
 * into it through sendKeystroke. The keys never take the focus, so that field stays the target
 * while the user taps.
 */
#include "ui/kit/letterkeyboard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace quorbit::ui {

LetterKeyboard::LetterKeyboard(Variant variant, QWidget *parent) : QWidget(parent), m_variant(variant)
{
    setObjectName(QStringLiteral("tecladoLetras"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    const bool identify = variant == Variant::Identify;

    auto letterRow = [&](int row, const QString &keys) {
        // The index is also the column: ten keys fill columns 0 to 9, which leaves 10 and 11 for
        // the wide keys.
        for (int i = 0; i < keys.size(); ++i) {
            const QString c = keys.mid(i, 1);
            grid->addWidget(key(QStringLiteral("btntecla_") + c, c), row, i);
        }
    };
    letterRow(0, QStringLiteral("1234567890"));
    grid->addWidget(key(QStringLiteral("btndel"), QStringLiteral("del")), 0, 10, 1, 2);
    letterRow(1, QStringLiteral("QWERTYUIOP"));
    letterRow(2, QStringLiteral("ASDFGHJKLÇ"));
    const QString row4a = QStringLiteral("ZXCV");
    for (int i = 0; i < row4a.size(); ++i)
        grid->addWidget(key(QStringLiteral("btntecla_") + row4a[i], row4a.mid(i, 1)), 3, i);
    // The caption is what gets sent: Identify emits the blank as it stands, while in Entry
    // sendKeystroke turns "-" into a blank.
    grid->addWidget(key(QStringLiteral("btnespaco"), identify ? QStringLiteral(" ") : QStringLiteral("-")), 3, 4, 1, 3);
    const QString row4b = QStringLiteral("BNM,.");
    // The space bar covers columns 4 to 6, so "B" starts at 7 and "." ends at 11; "OK" therefore
    // goes to column 12.
    for (int i = 0; i < row4b.size(); ++i)
        grid->addWidget(key(QStringLiteral("btntecla_") + row4b[i], row4b.mid(i, 1)), 3, 7 + i);

    if (identify) {
        grid->addWidget(key(QStringLiteral("btnclear"), QStringLiteral("CL")), 1, 10, 1, 2);
        grid->addWidget(key(QStringLiteral("btnApenasCPF"), QStringLiteral("Apenas CPF/Nome")), 2, 10, 1, 2);
    } else {
        auto *ok = key(QStringLiteral("btnkOK"), QStringLiteral("OK"));
        ok->setMinimumWidth(120);
        ok->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Its own column at the right: the "," and "." of the bottom row stay free.
        grid->addWidget(ok, 0, 12, 4, 1);
    }
}

QPushButton *LetterKeyboard::key(const QString &objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    b->setProperty("quorbitStyle", QStringLiteral("QuorbitKey1"));
    b->setMinimumSize(48, 48);
    b->setFocusPolicy(Qt::NoFocus);  // the field keeps the focus
    b->setAutoDefault(false);
    // Special keys are told apart by objectName, the others by their text when tapped. Changing a
    // caption therefore changes what is typed, and "del" must match the text compared in pressed
    // and sendKeystroke.
    connect(b, &QPushButton::clicked, this, [this, b] {
        if (b->objectName() == QLatin1String("btnclear"))
            Q_EMIT clearClicked();
        else if (b->objectName() == QLatin1String("btnApenasCPF"))
            Q_EMIT apenasCpfClicked();
        else if (b->objectName() == QLatin1String("btnkOK"))
            Q_EMIT okClicked();
        else
            pressed(b->text());
    });
    return b;
}

void LetterKeyboard::pressed(const QString &caption)
{
    if (m_variant == Variant::Identify) {
        if (caption == QLatin1String("del"))
            Q_EMIT delClicked();
        else
            Q_EMIT keyClicked(caption);
        return;
    }
    // Null until a watched field takes the focus or setTarget names one, and null again once that
    // field is destroyed, since m_target is a QPointer; the tap then does nothing.
    QWidget *field = m_target;
    if (!field)
        return;
    // Runs ahead of the keystroke so that a caret moved here decides where the character lands.
    if (beforeKeystroke)
        beforeKeystroke(field);
    sendKeystroke(field, caption);
    field->setFocus(Qt::OtherFocusReason);
    // A selection left in the edit would be replaced by the next key, so it is cleared after each
    // one.
    if (auto *edit = qobject_cast<QLineEdit *>(keyReceiver(field)))
        edit->deselect();
}

void LetterKeyboard::watch(QWidget *field)
{
    // The focus may arrive at the field or at the edit inside it, so both are filtered and both
    // carry a property naming the outer field. That way m_target is the combo or spin box itself,
    // not its inner edit.
    field->installEventFilter(this);
    QWidget *receiver = keyReceiver(field);
    if (receiver != field)
        receiver->installEventFilter(this);
    receiver->setProperty("quorbitKeyboardField", QVariant::fromValue(static_cast<QObject *>(field)));
    field->setProperty("quorbitKeyboardField", QVariant::fromValue(static_cast<QObject *>(field)));
}

bool LetterKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *field = qobject_cast<QWidget *>(watched->property("quorbitKeyboardField").value<QObject *>()))
            m_target = field;
    }
    // The event is only observed here and goes on to the field.
    return QWidget::eventFilter(watched, event);
}

QWidget *LetterKeyboard::keyReceiver(QWidget *field)
{
    // Only an editable combo box has a line edit; any other receives the keys itself.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox *>(field)) {
        // QAbstractSpinBox keeps its lineEdit() protected, so the edit is looked up as a child.
        if (auto *edit = field->findChild<QLineEdit *>())
            return edit;
    }
    return field;
}

void LetterKeyboard::sendKeystroke(QWidget *field, const QString &caption)
{
    if (!field || caption.isEmpty())
        return;
    int key = 0;
    QString text;
    if (caption == QLatin1String(",")) {
        key = Qt::Key_Comma;
        text = caption;
    } else if (caption == QLatin1String(".")) {
        key = Qt::Key_Period;
        text = caption;
    } else if (caption == QLatin1String("del")) {
        // Backspace carries no text; the edit acts on the key code.
        key = Qt::Key_Backspace;
    } else if (caption == QLatin1String("-")) {
        key = Qt::Key_Space;
        text = QStringLiteral(" ");
    } else {
        const QChar c = caption.at(0);
        // Compared by code point, as it lies outside A to Z. The text sent is small, like the
        // other letters.
        if (c.unicode() == 0xC7) {  // Ç
            key = Qt::Key_Ccedilla;
            text = QStringLiteral("ç");
        } else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            // "C" gives Qt::Key_A + 2, which is Qt::Key_C, with the text "c".
            key = Qt::Key_A + (c.unicode() - 'A');
            text = c.toLower();
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            key = Qt::Key_0 + (c.unicode() - '0');
            text = c;
        } else {
            key = c.toUpper().unicode();
            text = c;
        }
    }
    QWidget *receiver = keyReceiver(field);
    // sendEvent delivers at once and takes no ownership, so events on the stack suffice and the
    // field has handled the key on return.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(receiver, &release);
}

}  // namespace quorbit::ui

#pragma once
// The keys of the touch screen: the one factory every key is built with,
// the numeric keypad, the closing keys' styles.

#include "core/keypad.h"

#include <QSize>
#include <QSizePolicy>
#include <QString>

#include <functional>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace quorbit::ui {

// How a key looks: its style class, the size of its caption in points, its
// least size (a negative width: only the height is set, the width follows
// the caption), whether it takes the keyboard focus (the keys of a form do,
// so that Tab and Enter reach them; those of the main window and of the
// keypads never take it from the field being typed in) and, when not a
// key's own, its size policy.
struct KeyLook {
    QString style = QStringLiteral("QuorbitButton1");
    int pt = 15;
    QSize min = QSize(48, 48);
    bool focus = true;
    std::optional<QSizePolicy> policy = std::nullopt;
};

// A key in the terminal's font whose caption is kept whole (ui/kit/caption.h).
QPushButton *key(QWidget *parent, const QString &name, const QString &caption, const KeyLook &look = {});

// The keys of the main window's pages: no focus, at least 120 x 56.
inline KeyLook pageKey(int pt = 16, const QString &style = QStringLiteral("QuorbitButton1"), QSize min = QSize(120, 56))
{
    return KeyLook{.style = style, .pt = pt, .min = min, .focus = false};
}

// The one numeric keypad of the terminal (checkout, discount, password,
// receipt number), keys named "btncalc" + key:
//     7 8 9 DEL
//     4 5 6 CL
//     1 2 3 Comp.
//     , 0 Entrega
// DEL, CL, the digits and "0" stand in the same place in every keypad; ","
// ("v"), "Comp." ("comp") and "Entrega" ("tx", shown disabled) only where the
// keypad has them. onKey receives the key tapped.
struct KeypadKeys {
    bool comma = false;
    bool complete = false;
    bool delivery = false;
};
QGridLayout *makeKeypad(QWidget *parent, KeypadKeys keys, const std::function<void(KeypadKey key)> &onKey);

// Style classes of the two closing keys: cancel at the left in the light
// style, confirm at its right in the accent style.
inline constexpr const char *kCancelStyle = "Quorbit_Btn_Light1";
inline constexpr const char *kConfirmStyle = "QuorbitButton1";
// Keys that destroy or end something: their own style, and at least
// kDestructiveGap pixels from any other key.
inline constexpr const char *kDestructiveStyle = "QuorbitDestructive";
inline constexpr int kDestructiveGap = 16;
// A row with the cancelling key at the left and the confirming key at the right.
QHBoxLayout *cancelConfirmRow(QPushButton *cancel, QPushButton *confirm);

}  // namespace quorbit::ui

#pragma once
// The on-screen letter keyboard of the customer and cash dialogs.
//
// Rows: 1 2 3 4 5 6 7 8 9 0 and a wide "del"; Q W E R T Y U I O P;
// A S D F G H J K L Ç; Z X C V, a wide space bar, B N M , and ".".
// The identification variant adds "CL" and "Apenas CPF/Nome" and appends
// each caption to its search field (append mode, through keyClicked). The
// entry variant (registration, cash) adds a large "OK" key and types each
// key into the field that last had the focus as a key press and release
// (keystroke mode): "," comma, "." period, "del" Backspace, the space bar
// (caption "-") a blank, letters in small letters, "Ç" a "ç".
//
// Key objectNames: "btntecla_" + caption for letters, digits, "Ç", "," and
// "."; "btnespaco" the space bar; "btndel"; "btnclear" ("CL");
// "btnApenasCPF"; "btnkOK".

#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;

namespace quorbit::ui {

class LetterKeyboard : public QWidget {
    Q_OBJECT
public:
    enum class Variant { Identify, Entry };
    explicit LetterKeyboard(Variant variant, QWidget *parent = nullptr);

    Variant variant() const { return m_variant; }

    // Keystroke mode: the field is remembered whenever it takes the focus.
    void watch(QWidget *field);
    void setTarget(QWidget *field) { m_target = field; }
    QWidget *target() const { return m_target; }
    // Runs before a key is typed into the remembered field (the cash
    // dialog's caret rule).
    std::function<void(QWidget *target)> beforeKeystroke;

    // Types the key of a caption into field as a key press and a key release.
    static void sendKeystroke(QWidget *field, const QString &caption);
    // The line edit that receives the keys of a field (itself, or the edit
    // inside a combo box or spin box).
    static QWidget *keyReceiver(QWidget *field);

Q_SIGNALS:
    // Append mode: a letter, digit, "Ç", ",", "." or the blank of the space bar.
    void keyClicked(const QString &caption);
    void delClicked();        // append mode only
    void clearClicked();      // "CL"
    void apenasCpfClicked();  // "Apenas CPF/Nome"
    void okClicked();         // "OK"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *key(const QString &objectName, const QString &caption);
    void pressed(const QString &caption);

    Variant m_variant;
    QPointer<QWidget> m_target;
};

}  // namespace quorbit::ui

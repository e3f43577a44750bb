#pragma once
// The supervisor password dialog's logic: the typed password and the text
// keypad, and the digest check against the supervisors' file.

#include "core/keypad.h"
#include "core/operator.h"
#include <QString>
#include <QStringList>

namespace quorbit {

// Upper-case hexadecimal MD5 of the password (one byte per digit).
QString SupervisorDigest(const QString &password);
// True when the digest of senha equals one of the lines exactly.
bool supervisorPasswordAccepted(const QString &password, const QStringList &digests);

class SupervisorForm : public Form {
public:
    int dismissedResult() const override { return mrNo; }
    QString sSenha;  // the password typed so far

    // A keypad key; the edit then shows sSenha.
    void pressKey(KeypadKey key) { pressTextKey(sSenha, key); }
    // A key released in the password field: the field's text becomes the
    // password. Returns true when the key was Enter (confirm at once).
    bool lbl_senhaKeyUp(const QString &editText, bool enter)
    {
        sSenha = editText;
        return enter;
    }
};

}  // namespace quorbit

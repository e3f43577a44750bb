#pragma once
// Static Pix codes ("Pix Copia e Cola"), made on the terminal with no network:
// the BR Code payload of the Banco Central, EMV QR fields of two-digit id,
// two-digit length and value, closed by the CRC16-CCITT of everything before
// its value. Text only; the screen draws the QR image.

#include <QList>
#include <QString>

namespace quorbit::pix {

enum class KeyKind { Invalid, Phone, Email, Cpf, Cnpj, Random };

struct Key {
    KeyKind kind = KeyKind::Invalid;
    QString value;  // as the code carries it; empty when invalid
};

// A key as the bar writes it, in the form the code carries: a telephone
// "+55" and its digits ("+55 (11) 98765-4321"), an e-mail in lower case, a
// CPF or CNPJ by its digits with valid check digits ("123.456.789-09"), a
// random key as lower-case 8-4-4-4-12 hexadecimal. Anything else is invalid.
Key parseKey(const QString &text);

// A name or city for the code: accents stripped ("São João" -> "Sao Joao"),
// nothing but printable ASCII, blanks collapsed, cut to maxLength.
QString plainText(const QString &text, int maxLength);

// The transaction id: the letters and digits of the text, at most 25;
// "***" (none) when nothing is left.
QString transactionId(const QString &text);

inline constexpr int kMaxName = 25;
inline constexpr int kMaxCity = 15;

// Who receives: the key, the name and the city of the configuration.
struct Receiver {
    Key key;
    QString name;  // plainText, at most kMaxName
    QString city;  // plainText, at most kMaxCity

    static Receiver from(const QString &keyName, const QString &shownName, const QString &cidade);
    // Why no code can be made, for the log ("" when one can).
    QString problem() const;
    bool valid() const { return problem().isEmpty(); }
};

// The payload for an amount in cents (0: the payer types the amount) and a
// transaction id (transactionId is applied). Empty when the receiver is
// not valid or the amount is negative or too large for the field.
QString payload(const Receiver &receiver, qint64 cents, const QString &txid);

// CRC16-CCITT: polynomial 0x1021, initial value 0xFFFF, no reflection.
quint16 crc16(const QByteArray &data);

// One field of a payload.
struct Field {
    QString id;
    QString value;
    bool operator==(const Field &) const = default;
};
// The fields of a payload (or of a template's value), in order. False when
// the text is not a sequence of well-formed fields.
bool parseFields(const QString &text, QList<Field> *out);
// The value of a field of the payload ("26/01" for the key inside the
// merchant account); empty when it is not there.
QString fieldValue(const QString &payload, const QString &path);
// The payload ends with field 63 holding the CRC of all that comes before
// its value.
bool crcValid(const QString &payload);

}  // namespace quorbit::pix

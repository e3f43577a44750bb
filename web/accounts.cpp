/*
 * Keeps the accounts in the table web_usuarios and supplies the password and token functions
 * around them. A new password passes the name and length checks in addUser, is hashed and then
 * stored; at a login the string userHash reads back goes to verifyPassword. The query functions
 * return false only when something failed and put the reason in *error. initCrypto has to succeed
 * before the hashing, token and comparison functions are used.
 */
#include "web/accounts.h"
#include "central/hub.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sodium.h>

namespace quorbit::web {

bool initCrypto()
{
    // sodium_init gives 0 the first time, 1 when the library is already running and -1 on failure,
    // so a repeated call also succeeds.
    return sodium_init() >= 0;
}

bool validUserName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[a-z0-9._-]{1,64}$"));
    return re.match(name).hasMatch();
}

QByteArray hashPassword(const QByteArray &password)
{
    // The interactive costs (64 MiB, 2 passes): a login answers in a fraction
    // of a second and still costs a guesser memory for every try.
    char out[crypto_pwhash_STRBYTES];
    // Each call draws a new salt, so the same password hashed twice gives two different strings.
    // Hashes can therefore be checked only through verifyPassword, never by comparing them.
    if (crypto_pwhash_str(out, password.constData(), quint64(password.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QByteArray(out);
}

bool verifyPassword(const QByteArray &hash, const QByteArray &password)
{
    // An empty hash is what userHash leaves for an unknown name, so it matches no password. A
    // string from hashPassword is always shorter than STRBYTES, which counts the closing zero.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.constData(), password.constData(), quint64(password.size())) == 0;
}

bool addUser(QSqlDatabase db, const QString &name, const QByteArray &password, QString *error)
{
    if (!validUserName(name)) {
        *error = QStringLiteral("nome inválido: use de 1 a 64 letras minúsculas, dígitos, '.', '_' ou '-'");
        return false;
    }
    // The length is taken after decoding, so accented letters are not counted by their bytes: ten
    // "ç" are 20 bytes but count as 10 and pass.
    if (QString::fromUtf8(password).size() < kMinPasswordLength) {
        *error = QStringLiteral("a senha precisa de ao menos %1 caracteres").arg(kMinPasswordLength);
        return false;
    }
    const QByteArray hash = hashPassword(password);
    if (hash.isEmpty()) {
        *error = QStringLiteral("não foi possível calcular o hash da senha (memória)");
        return false;
    }
    QSqlQuery q(db);
    // For an existing name only the hash changes; the row keeps its other columns, criado among
    // them.
    q.prepare(QStringLiteral("INSERT INTO web_usuarios(nome, hash) VALUES(?, ?)"
                             " ON CONFLICT (nome) DO UPDATE SET hash = EXCLUDED.hash"));
    q.addBindValue(name);
    q.addBindValue(QString::fromLatin1(hash));
    if (!q.exec()) {
        *error = hub::errorText(q.lastError());
        return false;
    }
    return true;
}

bool removeUser(QSqlDatabase db, const QString &name, bool *found, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM web_usuarios WHERE nome = ?"));
    q.addBindValue(name);
    if (!q.exec()) {
        *error = hub::errorText(q.lastError());
        return false;
    }
    *found = q.numRowsAffected() > 0;
    return true;
}

bool listUsers(QSqlDatabase db, QList<Account> *out, QString *error)
{
    out->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT nome, criado FROM web_usuarios ORDER BY nome"))) {
        *error = hub::errorText(q.lastError());
        return false;
    }
    while (q.next())
        out->append(Account{q.value(0).toString(), q.value(1).toDateTime()});
    return true;
}

bool userHash(QSqlDatabase db, const QString &name, QByteArray *hash, QString *error)
{
    hash->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT hash FROM web_usuarios WHERE nome = ?"));
    q.addBindValue(name);
    if (!q.exec()) {
        *error = hub::errorText(q.lastError());
        return false;
    }
    // An unknown name is not an error: the result is true with *hash empty, so callers must look
    // at both.
    if (q.next())
        *hash = q.value(0).toString().toLatin1();
    return true;
}

QByteArray randomToken(int bytes)
{
    // The buffer may start uninitialised because randombytes_buf fills all of it. The default 32
    // bytes become 43 characters of text.
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), size_t(raw.size()));
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool sameToken(const QByteArray &a, const QByteArray &b)
{
    // Sizes are compared first because sodium_memcmp reads the same number of bytes from both
    // sides. Two empty tokens do not match.
    return a.size() == b.size() && !a.isEmpty() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

}  // namespace quorbit::web

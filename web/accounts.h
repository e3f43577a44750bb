#pragma once
// The owner's accounts for the web pages: a name and a password kept as an
// Argon2id hash (libsodium's crypto_pwhash_str: salt and costs inside the
// string), in the server's table web_usuarios. Written by quorbit-hub
// through the owner's connection; the web service only reads them.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace quorbit::web {

// False when libsodium could not start (then nothing here may be used).
bool initCrypto();

// Names: 1 to 64 of a-z, 0-9, '.', '_', '-'.
bool validUserName(const QString &name);
// Passwords: at least this many characters.
constexpr int kMinPasswordLength = 10;

// The hash string, or empty on failure (out of memory).
QByteArray hashPassword(const QByteArray &password);
bool verifyPassword(const QByteArray &hash, const QByteArray &password);

// Adds the account or, when there is one of that name, sets its password.
bool addUser(QSqlDatabase db, const QString &name, const QByteArray &password, QString *error);
// False with an error; *found tells whether there was such an account.
bool removeUser(QSqlDatabase db, const QString &name, bool *found, QString *error);

struct Account {
    QString nome;
    QDateTime criado;
};
bool listUsers(QSqlDatabase db, QList<Account> *out, QString *error);

// The stored hash of the account (empty when there is none).
bool userHash(QSqlDatabase db, const QString &name, QByteArray *hash, QString *error);

// A random token of n bytes, URL-safe base64 without padding.
QByteArray randomToken(int bytes = 32);
// Compares in a time that does not depend on where they differ.
bool sameToken(const QByteArray &a, const QByteArray &b);

}  // namespace quorbit::web

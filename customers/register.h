#pragma once
// The customer registration dialog's logic: the fields and the
// registration file for the PDV.

#include "core/operator.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorbit {

class Context;
class Customers;

class RegisterForm : public Form {
public:
    explicit RegisterForm(Customers &customers);

    // The 27 state codes, in the order the drop-down offers them.
    static const QStringList &UFs();

    QString edtnome, edtcpf, edtendereco, edtcomplemento, edtnumero, edtbairro, edtcidade;
    QString edtuf = QStringLiteral("RJ");
    QString edtcep, telefone1, telefone2, telefone3;

    // The registration document: version 1.0, utf-8, root QUORBIT with the
    // twelve fields in order, the digits-only ones reduced to their digits.
    QByteArray CliXml() const;

    // "OK": asks; on "Sim" writes CLI.xml, sends command 6 (also after a
    // failed save) and closes.
    int btnkOKClick();
    // "X": "Deseja cancelar e retornar?".
    int btncancelaClick();

private:
    Customers &m_customers;
    Context &m_context;
};

}  // namespace quorbit

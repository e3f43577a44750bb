/*
 * Collects the customer's fields as one XML document and passes it to the PDV in two steps: the
 * document goes to CLI.xml, and then the registration command goes out through Customers. The file
 * is written first, so that a reader acting on the command finds the new data already in place.
 * Both buttons ask the operator before they act and return mrNone when the answer is not mrYes.
 */
#include "customers/register.h"
#include "core/records.h"
#include "core/context.h"
#include "core/textfile.h"
#include "customers/customers.h"
#include "customers/identify.h"

#include <QXmlStreamWriter>

namespace quorbit {

RegisterForm::RegisterForm(Customers &customers) : m_customers(customers), m_context(customers.context()) {}

const QStringList &RegisterForm::UFs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList ufs = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TO")};
    return ufs;
}

// A field reduced by SomenteDigitos may end up empty and is still written as an empty element:
// "12.345-6" gives 123456, "s/n" gives nothing.
QByteArray RegisterForm::CliXml() const
{
    QByteArray body;
    // The writer puts UTF-8 into the byte array, which is what the declaration added at the end
    // promises.
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("QUORBIT"));
    w.writeTextElement(QStringLiteral("nome"), edtnome);
    w.writeTextElement(QStringLiteral("cpf"), SomenteDigitos(edtcpf));
    w.writeTextElement(QStringLiteral("endereco"), edtendereco);
    w.writeTextElement(QStringLiteral("complemento"), edtcomplemento);
    w.writeTextElement(QStringLiteral("numero"), SomenteDigitos(edtnumero));
    w.writeTextElement(QStringLiteral("bairro"), edtbairro);
    w.writeTextElement(QStringLiteral("cidade"), edtcidade);
    w.writeTextElement(QStringLiteral("uf"), edtuf);
    w.writeTextElement(QStringLiteral("cep"), SomenteDigitos(edtcep));
    w.writeTextElement(QStringLiteral("telefone1"), SomenteDigitos(telefone1));
    w.writeTextElement(QStringLiteral("telefone2"), SomenteDigitos(telefone2));
    w.writeTextElement(QStringLiteral("telefone3"), SomenteDigitos(telefone3));
    w.writeEndElement();
    // Gives exactly one line break between declaration and root, whether or not the
    // auto-formatting writer began with its own.
    if (!body.startsWith('\n'))
        body.prepend('\n');
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + body + '\n';
}

int RegisterForm::btnkOKClick()
{
    if (m_context.op().confirm(QStringLiteral("Confirma o cadastro do cliente ") + edtnome + QStringLiteral("?")) != mrYes)
        return mrNone;
    QString error;
    if (!textfile::writeAtomic(m_context.paths().data(QStringLiteral("CLI.xml")), CliXml(), &error)) {
        m_context.log().log(error);
        m_context.op().notice(error);
    }
    m_customers.sendCommand(Command::RegisterCustomer, QString());
    return mrOk;
}

int RegisterForm::btncancelaClick()
{
    if (m_context.op().confirm(QStringLiteral("Deseja cancelar e retornar?")) == mrYes)
        return mrCancel;
    m_context.op().backgroundEffect(true);
    return mrNone;
}

}  // namespace quorbit

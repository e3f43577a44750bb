/*
 * Builds the sale and order-slip XML in memory and saves each under its command's id. Both
 * builders send their lines through writePedido, where Kind selects the few points on which the
 * two documents differ, and both end in finish, which puts the declaration in front. The Gravar
 * functions hand a builder to save, which runs it to the end before it touches the disk and turns
 * a thrown error into false. Everything is read from the Context at the moment of the call, so the
 * sale must already hold what is to be sent.
 */
#include "pdv/documents.h"
#include "pdv/logging.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/context.h"
#include "core/textfile.h"

#include <QXmlStreamWriter>

namespace quorbit {

QByteArray XmlDeclaration()
{
    // The writer encodes into a QByteArray as UTF-8, which matches this declaration. The builders
    // never call writeStartDocument, so the declaration appears once.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
}

QString XmlBool(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

namespace {

// How the two documents differ in writing a line.
enum class Kind { Venda, Pedido };

// Classes 2 and 3 give the product's own name in both documents. Class 19 does so only in the
// order slip; in a sale it gets the name of its class, like the remaining classes.
QString batidoTipo(Context &t, const TProduto &p, Kind kind)
{
    const int c = p.classe;
    if (c == 2 || c == 3 || (kind == Kind::Pedido && c == 19))
        return p.nome;
    return LocalizarClasse(c, t.catalogue().ListaClasses).nome;
}

void writePedido(QXmlStreamWriter &w, Context &t, const TPedido &p, Kind kind)
{
    w.writeStartElement(QStringLiteral("Pedido"));

    w.writeStartElement(QStringLiteral("batido"));
    w.writeTextElement(QStringLiteral("codigo"), p.FProduto.codigo);
    w.writeTextElement(QStringLiteral("tipo"), batidoTipo(t, p.FProduto, kind));
    w.writeEndElement();

    w.writeTextElement(QStringLiteral("codigo"), p.FCodigo);
    w.writeTextElement(QStringLiteral("tamanho"), p.Ftamanho);
    w.writeTextElement(QStringLiteral("valortotal"), FormatAmount(p.Ftotal));

    w.writeStartElement(QStringLiteral("Frutas"));
    for (int i = 0; i < p.Ffrutas.size(); ++i) {
        const TInsumo &f = p.Ffrutas.at(i);
        // Empty slots are left out, but i still counts them: with slots 0 and 1 empty, the fruit
        // in slot 3 is written second and is still marked as the topping.
        if (f.codigo.isEmpty())
            continue;
        QString name = LocalizarInsumo(f.codigo, t.catalogue().ListaFrutas).nome;
        // The fourth slot of a bowl is its topping.
        if (kind == Kind::Venda && p.FProduto.classe == ProductClass::AcaiBowl && i == 3)
            name += QStringLiteral("(Topping)");
        w.writeStartElement(QStringLiteral("fruta"));
        w.writeTextElement(QStringLiteral("codigo"), f.codigo);
        w.writeTextElement(QStringLiteral("nome"), name);
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("extras"));
    for (const TExtra &e : p.Fextras) {
        // An extra without a code is dropped from the sale only; the order slip writes it with an
        // empty codigo and its description.
        if (kind == Kind::Venda && e.codigo.isEmpty())
            continue;
        w.writeStartElement(QStringLiteral("extra"));
        w.writeTextElement(QStringLiteral("codigo"), e.codigo);
        w.writeTextElement(QStringLiteral("descricao"), e.extra);
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeEndElement();  // Pedido
}

QByteArray finish(QByteArray body)
{
    return XmlDeclaration() + body;
}

// The build finishes before writeAtomic is called, so a failed look-up writes no file. Exceptions
// stop here, and callers need only test the result.
bool save(Context &t, const QString &prefix, int id, QByteArray (*build)(Context &))
{
    try {
        const QByteArray bytes = build(t);
        return textfile::writeAtomic(t.paths().command(prefix + QString::number(id) + QStringLiteral(".xml")),
                                     bytes);
    } catch (const std::exception &e) {
        // The caller reports the document that could not be written.
        qCWarning(lcPdv) << "document" << prefix << id << "not written:" << e.what();
        return false;
    } catch (...) {
        qCWarning(lcPdv) << "document" << prefix << id << "not written";
        return false;
    }
}

}  // namespace

QByteArray XMLVenda(Context &t)
{
    const SaleState &s = t.sale();
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("QUORBIT"));

    w.writeStartElement(QStringLiteral("Config"));
    w.writeTextElement(QStringLiteral("ImprimirCupom"), XmlBool(s.ImprimirCupom));
    w.writeTextElement(QStringLiteral("EDelivery"), XmlBool(s.EDelivery));
    w.writeTextElement(QStringLiteral("NFCe"), XmlBool(!t.config().forcaOffline));
    w.writeTextElement(QStringLiteral("Desconto"), FormatAmount(s.DescontoNota));
    w.writeTextElement(QStringLiteral("Acrescimo"), FormatAmount(s.AcrescimoNota));
    w.writeTextElement(QStringLiteral("CodCliente"), QString::number(s.iCodCliente));
    // SEMCPF stands unless bCliSomenteCPF is set. The element may then carry a name instead of a
    // CPF, and ENome below tells which.
    QString cpf = QStringLiteral("SEMCPF");
    if (s.bCliSomenteCPF)
        cpf = s.bENome ? s.sCliNome : s.sCliCPF;
    w.writeTextElement(QStringLiteral("CPFCliente"), cpf);
    w.writeTextElement(QStringLiteral("ValorDelivery"), FormatAmount(t.config().valorDelivery));
    w.writeTextElement(QStringLiteral("ENome"), XmlBool(s.bENome));
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("pagamentos"));
    for (const TPagamento &p : s.ListaPagamentos) {
        w.writeStartElement(QStringLiteral("pagamento"));
        // Payment kinds count from 0 in the sale and from 1 in the document: tipo 0 is written as
        // 1.
        w.writeTextElement(QStringLiteral("tipo"), QString::number(p.tipo + 1));
        w.writeTextElement(QStringLiteral("valor"), FormatAmount(p.valor));
        w.writeEndElement();
    }
    w.writeEndElement();

    for (const PedidoPtr &p : s.ListaPedidos) {
        if (p)
            writePedido(w, t, *p, Kind::Venda);
    }

    w.writeEndElement();
    w.writeEndDocument();
    return finish(body);
}

QByteArray XMLPedido(Context &t)
{
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("QUORBIT"));
    // With no line open the document is just the empty root element, and it still counts as built.
    if (t.sale().PedidoAtual)
        writePedido(w, t, *t.sale().PedidoAtual, Kind::Pedido);
    w.writeEndElement();
    w.writeEndDocument();
    return finish(body);
}

bool GravarXMLVenda(Context &t, int id)
{
    return save(t, QStringLiteral("ENV"), id, &XMLVenda);
}

bool GravarXMLPedido(Context &t, int id)
{
    return save(t, QStringLiteral("PED"), id, &XMLPedido);
}

}  // namespace quorbit

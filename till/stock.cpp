/*
 * Collects stock movements per product and hands them over as an XML file followed by a command.
 * The plus and minus keys add up in selecionados, which the rows, the question and the file all
 * read. Entries are matched by product code, and one that returns to zero stays in the list, so
 * the question and the file each leave out zeros.
 */
#include "till/stock.h"
#include "core/context.h"
#include "core/textfile.h"
#include "till/till.h"

#include <QXmlStreamWriter>

namespace quorbit {

StockForm::StockForm(Till &till) : m_till(till), m_context(till.context()) {}

// An empty selection, or one with only zeros, still gives a document with an empty root. Negative
// quantities are written with their sign.
QByteArray MovEstqXml(const QList<TSelecionados> &selecionados)
{
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("QUORBIT"));
    for (const TSelecionados &s : selecionados) {
        if (s.quantidade == 0)
            continue;
        w.writeStartElement(QStringLiteral("produto"));
        w.writeTextElement(QStringLiteral("codigo"), s.codigo);
        w.writeTextElement(QStringLiteral("quantidade"), QString::number(s.quantidade));
        w.writeEndElement();
    }
    w.writeEndElement();
    // The declaration is put in front by hand, so the body must begin with a line break; one is
    // added only if the writer did not already produce it.
    if (!body.startsWith('\n'))
        body.prepend('\n');
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + body + '\n';
}

// Pressing plus, plus, minus on one product gives 1; a first press on minus creates an entry at
// -1. The name is looked up once, when the entry is created, and stays empty if the code is not in
// the catalogue.
void StockForm::AlterarQuantidadeSelecionado(const QString &code, int delta)
{
    for (TSelecionados &s : selecionados) {
        if (s.codigo == code) {
            s.quantidade += delta;
            return;
        }
    }
    TSelecionados fresh;
    fresh.codigo = code;
    fresh.quantidade = delta;
    for (const TProduto &p : m_context.catalogue().ListaProdutos) {
        if (p.codigo == code) {
            fresh.nome = p.nome;
            break;
        }
    }
    selecionados.append(fresh);
}

int StockForm::QuantidadeSelecionada(const QString &code) const
{
    for (const TSelecionados &s : selecionados)
        if (s.codigo == code)
            return s.quantidade;
    return 0;
}

QList<StockForm::Linha> StockForm::RenderizarLista() const
{
    QList<Linha> lines;
    const auto &products = m_context.catalogue().ListaProdutos;
    lines.reserve(products.size());
    for (int i = 0; i < products.size(); ++i) {
        Linha l;
        // The position in the product list ties the three control names to their row, so row 0 has
        // PanelBatido_0 and its two buttons.
        const QString n = QString::number(i);
        l.panelName = QStringLiteral("PanelBatido_") + n;
        l.plusName = QStringLiteral("btnsomaprodut_") + n;
        l.minusName = QStringLiteral("btndimiprodut_") + n;
        l.codigo = products[i].codigo;
        l.nome = products[i].nome;
        l.quantidade = QuantidadeSelecionada(l.codigo);
        lines.append(l);
    }
    return lines;
}

QString StockForm::Pergunta() const
{
    QString resumo;
    for (const TSelecionados &s : selecionados)
        if (s.quantidade != 0)
            resumo += QStringLiteral("(") + QString::number(s.quantidade) + QStringLiteral(") ") + s.nome +
                      QStringLiteral("\r\n");
    return QStringLiteral("Confirma a alteração desses estoques? ") + QStringLiteral("\r\n") + resumo;
}

int StockForm::btnSimClick()
{
    if (m_context.op().confirm(Pergunta()) != mrYes)
        return mrNone;
    // The file is written before the command goes out, because the command's text is empty and the
    // quantities are in the file alone.
    const QString path = m_context.paths().data(QStringLiteral("MOVESTQ.xml"));
    QString error;
    if (!textfile::writeAtomic(path, MovEstqXml(selecionados), &error)) {
        m_context.log().log(error);
        m_context.op().notice(error);
    }
    m_till.sendCommand(Command::StockAdjustment, QString());
    return mrOk;
}

}  // namespace quorbit

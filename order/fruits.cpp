// Fruits and extras of the line open in the editor.
#include "core/lookups.h"
#include "core/context.h"
#include "core/numbers.h"
#include "order/order.h"

namespace quorbit {

// Decides whether another fruit may be added, by the same rule drawLineEditor applies to the add
// button, so the two must change together. The fruit-with-milk and fruit-with-water classes take
// one fruit and the açaí bowl stops at four. Other classes get the product's default fruits plus
// what ContarExtrasCSE004 counts: with 2 and 1, the answer is true until three slots are filled.
bool Order::MaisFrutas(const TPedido &p) const
{
    const int filled = ContarFrutasPedido(p);
    switch (p.FProduto.classe) {
    case ProductClass::FruitWithMilk:
    case ProductClass::FruitWithWater:
        return filled < 1;
    case ProductClass::AcaiBowl:
        return filled != 4;
    default:
        return filled < ContarFrutasProduto(p.FProduto.codigo, m_context.catalogue().ListaBatidoFrutas) + ContarExtrasCSE004(p);
    }
}

void Order::PedidoFrutasAddBtnClick()
{
    if (!m_context.sale().PedidoAtual)
        return;
    // The editor draws eight fruit slots, so with eight filled the tap does nothing. The line must
    // already be open, which is why AdicionarItem calls CarregarBatidoProc first.
    if (ContarFrutasPedido(*m_context.sale().PedidoAtual) < 8)
        m_context.showOrderPage(OrderPage::PedidoFrutas);
}

QList<QStringList> Order::CarregarListaFrutas(int imageCount) const
{
    QList<QStringList> rows;
    // Each pass makes one full row. Seven images give three rows, the last being FRUTA007 and two
    // empty strings; zero images give no rows.
    for (int first = 0; first < imageCount; first += 3) {
        QStringList row;
        for (int c = 0; c < 3; ++c) {
            const int index = first + c;
            row << (index < imageCount ? QStringLiteral("FRUTA%1").arg(index + 1, 3, 10, QLatin1Char('0'))
                                       : QString());
        }
        rows << row;
    }
    return rows;
}

int Order::fruitPictureIndex(const QString &pictureName)
{
    if (!pictureName.startsWith(QLatin1String("FRUTA")))
        return -1;
    bool ok = false;
    // Reads only the three characters after the prefix: FRUTA012 gives 11, while FRUTA000 and a
    // non-numeric tail give -1.
    const int number = pictureName.mid(5, 3).toInt(&ok);
    return ok && number > 0 ? number - 1 : -1;
}

void Order::FrutaClick(const QString &pictureName)
{
    AdicionarFruta(pictureName);
    m_context.showOrderPage(OrderPage::PedidoPrincipal);
}

void Order::AdicionarFruta(const QString &productCode)
{
    const PedidoPtr p = m_context.sale().PedidoAtual;
    if (!p)
        return;
    // Fills the first slot without a code and stops there. The list is never lengthened, so a line
    // whose slots all hold a code stays as it is.
    for (int i = 0; i < p->Ffrutas.size(); ++i) {
        if (!p->Ffrutas[i].codigo.isEmpty())
            continue;
        p->Ffrutas[i] = LocalizarInsumo(productCode, m_context.catalogue().ListaFrutas);
        // Slot names count from 1 while the list counts from 0, so index 0 is recorded as
        // ifruta_1.
        m_context.sale().ListaInsumoTimage.append({QStringLiteral("ifruta_") + QString::number(i + 1), p->Ffrutas[i].codigo});
        AtualizarTela();
        return;
    }
}

QString Order::localizarfrutatimage(const QString &timage) const
{
    QString productCode;
    for (const TInsumoTimage &r : m_context.sale().ListaInsumoTimage) {
        if (r.timage != timage)
            continue;
        const TInsumo f = LocalizarInsumo(r.fruta, m_context.catalogue().ListaFrutas);
        // The search runs on after a match, so the last entry for the slot that the catalogue
        // knows decides. An entry that finds no fruit leaves the earlier result alone.
        if (!f.codigo.isEmpty())
            productCode = f.codigo;
    }
    return productCode;
}

void Order::removeFruit(int n)
{
    const PedidoPtr p = m_context.sale().PedidoAtual;
    if (!p)
        return;
    const QString timage = QStringLiteral("ifruta_") + QString::number(n);
    const QString productCode = localizarfrutatimage(timage);
    const QString shownName = LocalizarInsumo(productCode, m_context.catalogue().ListaFrutas).nome;
    // A slot number outside 1 to 8 becomes -1, and then even a yes removes nothing.
    const int pos = (n >= 1 && n <= 8) ? n - 1 : -1;
    if (m_context.op().confirm(QStringLiteral("Deseja remover a fruta \r\n") + shownName + QStringLiteral(" ?")) == mrYes && pos >= 0) {
        if (pos < p->Ffrutas.size())
            p->Ffrutas.removeAt(pos);
        // The fruit and its picture entry are dropped at the same index, each checked against its
        // own list's size.
        if (pos < m_context.sale().ListaInsumoTimage.size())
            m_context.sale().ListaInsumoTimage.removeAt(pos);
    }
    AtualizarTela();
}

void Order::btnexcluirtoppingClick()
{
    removeFruit(4);
}

void Order::btnFrutasVoltarClick()
{
    m_context.showOrderPage(OrderPage::PedidoPrincipal);
}

void Order::btnAdicionarExtraClick()
{
    m_context.showOrderPage(OrderPage::PedidoExtras);
}

QList<TExtra> Order::CarregarListaExtras(int onlyClasse) const
{
    QList<TExtra> rows;
    QStringList codes;
    const QList<TExtra> &l = m_context.catalogue().ListaExtras;
    // Entry 0 of the catalogue list is never offered.
    for (qsizetype i = 1; i < l.size(); ++i) {
        const TExtra &e = l[i];
        // Codes with B as the fourth character, such as CSEB13, are the options
        // ProcessarInclusaoBatido adds from the dialog, so the picker leaves them out; CSE004
        // passes. The size test guards the index.
        if (e.codigo.size() >= 4 && e.codigo[3] == QLatin1Char('B'))
            continue;
        if (e.classe != onlyClasse)
            continue;
        // A row stands for its code; a code offered twice is offered once.
        if (codes.contains(e.codigo))
            continue;
        codes << e.codigo;
        rows << e;
    }
    return rows;
}

QString Order::extraPickerCaption(const TExtra &extra)
{
    return extra.extra + QStringLiteral("   R$ ") + FormatMoney(extra.preco);
}

void Order::btnAvancarPaginaExtraClick()
{
    if (m_extrasPage == QLatin1String("Pagina 2"))
        m_extrasPage = QStringLiteral("Pagina 1");
    else if (m_extrasPage == QLatin1String("Pagina 1"))
        m_extrasPage = QStringLiteral("Pagina 2");
}

void Order::AdicionarExtrabtn(const QString &productCode)
{
    if (m_context.sale().PedidoAtual)
        AdicionarExtra(productCode, true, m_context.sale().PedidoAtual);
    m_context.showOrderPage(OrderPage::PedidoPrincipal);
}

void Order::AdicionarExtra(const QString &productCode, bool showbtn, const PedidoPtr &thisOrder)
{
    if (!thisOrder)
        return;
    TExtra e = LocalizarExtra(productCode, m_context.catalogue().ListaExtras);
    e.showbtn = showbtn;
    thisOrder->Fextras.append(e);
    // Each extra raises the line's total by its price, and removeExtra takes the same amount off
    // again. ProcessarInclusaoBatido sets the total afterwards, which is how its option extras
    // stay out of the price.
    thisOrder->Ftotal += e.preco;
    AtualizarTela();
}

void Order::removeExtra(int pos)
{
    const PedidoPtr p = m_context.sale().PedidoAtual;
    if (!p)
        return;
    if (pos < 0 || pos >= p->Fextras.size())
        return;
    const TExtra e = p->Fextras[pos];
    if (m_context.op().confirm(QStringLiteral("Deseja realmente remover o Extra:\r\n") + e.extra + QStringLiteral("?")) != mrYes)
        return;
    p->Ftotal -= e.preco;
    p->Fextras.removeAt(pos);

    // A line that now holds more fruits than its default fruits and extra
    // fruits allow loses its last one, whatever its class and whichever extra
    // was removed.
    const int filled = ContarFrutasPedido(*p);
    // Counted after the extra is gone. With two default fruits, one extra fruit and three slots
    // filled, removing that extra lowers the allowance to 2, so the last filled slot goes.
    const int allowance =
        ContarFrutasProduto(p->FProduto.codigo, m_context.catalogue().ListaBatidoFrutas) + ContarExtrasCSE004(*p);
    if (allowance < filled) {
        const int last = UltimaFrutaPedido(*p);
        p->Ffrutas.removeAt(last);
        if (last < m_context.sale().ListaInsumoTimage.size())
            m_context.sale().ListaInsumoTimage.removeAt(last);
    }
    AtualizarTela();
}

}  // namespace quorbit

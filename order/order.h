#pragma once
// Order composition: product inclusion, the line editor's fruits and extras,
// the order list with its quantities, the promotions and the sale's money.
// The screen forwards taps as what they stand for: a product's code, a row's
// or a slot's position.

#include "core/records.h"
#include "order/panelview.h"

#include <QList>
#include <QStringList>

namespace quorbit {

class Context;
class Exchange;
struct Config;
struct SaleState;

class Order {
public:
    Order(Context &context, Exchange &exchange);
    Context &context() const { return m_context; }
    ~Order();

    // Product inclusion.
    void AdicionarBatido(const QString &codigo, const QString &caption);
    void AdicionarBatidoPromocional(const QString &code);  // the day's special BOA001..BOA007
    PedidoPtr ProcessarInclusaoBatido(const QString &codigo, const QString &nome);
    void AdicionarItem(const PedidoPtr &thisOrder);
    void CarregarBatidoProc(int index);
    void openLine(int position);  // a row of the order list: its line into the editor
    TRetornoBatido ExibirMensagemCfgBatido(const TProduto &product);
    void btn_wa_tradClick();
    void btn_wa_mix1Click();
    void btn_wa_mix2Click();
    void btn_coffeeClick();
    // A tap on a button of the menu: the code picks the handler above.
    void menuButtonClicked(const QString &code, const QString &caption);

    // Fruits and extras of the open line.
    void PedidoFrutasAddBtnClick();
    // Rows of three picture names ("FRUTA001"...); positions past the last
    // image are empty strings.
    QList<QStringList> CarregarListaFrutas(int imageCount) const;
    // The picture of a picker name: "FRUTA001" is picture 0; -1 for a name
    // that names no picture.
    static int fruitPictureIndex(const QString &pictureName);
    void FrutaClick(const QString &pictureName);
    void AdicionarFruta(const QString &productCode);
    QString localizarfrutatimage(const QString &timage) const;
    void removeFruit(int slot);  // the fruit slot's remove key, 1 to 8
    void btnexcluirtoppingClick();
    void btnFrutasVoltarClick();
    void btnAdicionarExtraClick();
    QList<TExtra> CarregarListaExtras(int onlyClasse) const;  // rows of the extras picker
    static QString extraPickerCaption(const TExtra &extra);   // "Leite Ninho   R$ 2,50"
    void btnAvancarPaginaExtraClick();
    QString paginaExtra() const { return m_extrasPage; }  // "Pagina 1" / "Pagina 2"
    void AdicionarExtrabtn(const QString &productCode);
    void AdicionarExtra(const QString &productCode, bool showbtn, const PedidoPtr &thisOrder);
    void removeExtra(int position);  // an extra of the line, from 0

    // Order list.
    static bool CompararBatidos(const TProduto &a, const TProduto &b);
    static bool CompararPedidos(const TPedido &a, const TPedido &b);
    // The keys of a row of the order list, by the row's position: one more
    // of the line, one less, every line like it removed.
    void increaseLine(int position);
    void decreaseLine(int position);
    void removeLineAll(int position);
    void btnFinalizarPedidoClick();

    // Promotional amount of the sale (without the line discounts), rounded
    // to the cent.
    Money Promocoes() const;
    // The same as a pure function of the sale's entries and the switches.
    static Money Promocoes(const ListaDePedidos &list, const Config &config);
    // The money steps of a redraw, in order: an empty sale clears the sale
    // discount and surcharge; DescontoPromocional := promotions + line
    // discounts; TotalPago when the payment block is drawn; TotalNota while
    // no line is open.
    static void CalcularValores(SaleState &sale, const Config &config);
    // The payment block is drawn: a payment kind is chosen or payments exist.
    static bool BlocoPagamentoVisivel(const SaleState &sale);
    // Fruit allowance of a line: whether the add button is offered.
    bool MaisFrutas(const TPedido &pedido) const;

    // The redraw of the order panel: promotions, totals and the view model,
    // then panelUpdated. An error is logged as "Erro ao desenhar tela: ...",
    // never raised; the steps before it keep their effect.
    void AtualizarTela();
    // Computes the sale's money now (promotions, line discounts, payments,
    // total), as a redraw does, for every step that reads the totals.
    void refreshTotals();
    const OrderPanelView &view() const { return m_view; }
    // Grows by one whenever a redraw changed the view model.
    quint64 viewRevision() const { return m_revision; }

private:
    void endSaleIfEmpty();
    void buildView();
    void redraw(OrderPanelView &v);
    void drawLineEditor(OrderPanelView &v, const TPedido &p);

    Context &m_context;
    Exchange &m_exchange;
    OrderPanelView m_view;
    quint64 m_revision = 0;
    QString m_extrasPage = QStringLiteral("Pagina 1");
};

}  // namespace quorbit

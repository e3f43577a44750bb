#include "order/order.h"
#include "core/terminal.h"
#include "order/drinkdialog.h"

Order::Order(Terminal &term) : t(term) {}
Order::~Order() = default;

void Order::AdicionarBatido(const QString &, const QString &) {}
void Order::AdicionarBatidoPromocional(const QString &) {}
PedidoPtr Order::ProcessarInclusaoBatido(const QString &, const QString &) { return {}; }
void Order::AdicionarItem(const PedidoPtr &) {}
void Order::CarregarBatidoProc(int) {}
void Order::CarregarBatido(const QString &) {}
TRetornoBatido Order::ExibirMensagemCfgBatido(const TProduto &) { return {}; }
void Order::btn_wa_tradClick() {}
void Order::btn_wa_mix1Click() {}
void Order::btn_wa_mix2Click() {}
void Order::btn_coffeeClick() {}
void Order::PedidoFrutasAddBtnClick() {}
QList<QStringList> Order::CarregarListaFrutas(int) const { return {}; }
void Order::FrutaClick(const QString &) {}
void Order::AdicionarFruta(const QString &) {}
QString Order::localizarfrutatimage(const QString &) const { return {}; }
void Order::DeletarFruta(const QString &) {}
void Order::btnexcluirtoppingClick() {}
void Order::btnFrutasVoltarClick() {}
void Order::btnAdicionarExtraClick() {}
QList<TExtra> Order::CarregarListaExtras(int) const { return {}; }
void Order::btnAvancarPaginaExtraClick() {}
void Order::AdicionarExtrabtn(const QString &) {}
void Order::AdicionarExtra(const QString &, bool, const PedidoPtr &) {}
void Order::BtnExtrasDeletarClick(const QString &) {}
bool Order::CompararBatidos(const TProduto &, const TProduto &) { return false; }
bool Order::CompararPedidos(const TPedido &, const TPedido &) { return false; }
void Order::btnPedidoAumentaqtd(const QString &) {}
void Order::btnPedidoDiminuiqtd(const QString &) {}
void Order::btnPedidoRemoveTudo(const QString &) {}
void Order::btnFinalizarPedidoClick() {}
double Order::Promocoes() const { return 0; }
void Order::AtualizarTela() {}

// Stubs of the option dialogs' logic.
DrinkDialog::DrinkDialog(const TProduto &produto) : m_produto(produto) {}
QString DrinkDialog::title() const { return {}; }
void DrinkDialog::AlternarSwitch(int, int) {}
void DrinkDialog::AtualizarSwitchs() {}
void DrinkDialog::rMaisAcucarClick() {}
void DrinkDialog::rMenosAcucarClick() {}
void DrinkDialog::rBaunilhaClick() {}
void DrinkDialog::rCanelaClick() {}
void DrinkDialog::rMelClick() {}
void DrinkDialog::rProvaClick() {}
void DrinkDialog::onShow() {}
bool DrinkDialog::isSelected(const QString &) const { return false; }
bool DrinkDialog::click(const QString &) { return false; }
WaffleDialog::WaffleDialog(Terminal &term, int mix) : mix_selecionado(mix), t(term) {}
QStringList WaffleDialog::buttons() { return {}; }
void WaffleDialog::AdicionarWaffle(const QString &) {}
QString WaffleDialog::caption(const QString &) const { return {}; }
CoffeeDialog::CoffeeDialog(Terminal &term) : t(term) {}
QStringList CoffeeDialog::buttons() { return {}; }
void CoffeeDialog::AdicionarCoffee(const QString &) {}
QString CoffeeDialog::caption(const QString &) const { return {}; }

#pragma once
// The vocabulary of the terminal: catalogue records, sale records and the theme.
// Records have value semantics; an order line (TPedido) is shared by reference,
// and the same line may stand several times in a sale (one entry per unit).

#include "core/money.h"

#include <QList>
#include <QString>
#include <memory>

namespace quorbit {

using TAlphaColor = quint32;  // AARRGGBB

struct TProduto {
    QString codigo;
    int classe = 0;
    Money precoM;
    Money precoG;
    Money precoT;
    QString nome;
};

struct TClasse {
    QString codigo;  // an integer written as text
    QString nome;
};

struct TInsumo {
    QString codigo;  // empty: a free slot
    QString nome;
};

struct TInsumoProduto {
    QString produto;
    QList<TInsumo> fruta;
};

struct TExtra {
    QString codigo;
    int classe = 0;
    QString extra;
    Money preco;
    bool showbtn = false;
};

struct TForma {
    QString nome;
    int id = 0;
    int tipo = 0;
};

struct TCliente {
    QString codigo, nome, cpf, endereco, numero, complemento, bairro, cidade, cep,
        telefone1, telefone2, telefone3;
};

struct TPagamento {
    Money valor;
    int tipo = 0;
    bool operator==(const TPagamento &) const = default;
};

struct TBaseBatido {
    bool leite = false;
    bool agua = false;
    bool laranja = false;
};

// Modal results used across the terminal.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct TRetornoBatido {
    int tamanho = 0;      // 1 = M, 2 = G
    TBaseBatido base;
    int complemento = 0;  // 1 ice cream, 2 yoghurt, 3 none
    int tipo2 = 0;        // 1 sugar, 2 sweetener, 3 no sugar
    bool banilha = false;
    bool canela = false;
    bool mel = false;
    int result = 0;       // 1 confirmed, 2 cancelled
    int maismenos = -1;   // -1 neither, 0 more sugar, 1 less sugar
    bool prova = false;
};

struct TTheme {
    QString name;
    TAlphaColor lightColor = 0;
    TAlphaColor mediColor = 0;
    TAlphaColor darkColor = 0;
    TAlphaColor contrastFont = 0;
    TAlphaColor backgroundColor = 0;
    QString logoImage;
};

// One order line. Shared by reference: PedidoPtr.
class TPedido {
public:
    TProduto FProduto;
    QString FCodigo;
    QString Ftamanho;
    Money Ftotal;
    Money Fdesconto;
    Money Facrescimo;
    QList<TInsumo> Ffrutas;
    QList<TExtra> Fextras;
};
using PedidoPtr = std::shared_ptr<TPedido>;
using ListaDePedidos = QList<PedidoPtr>;

// A command sent to the PDV and not yet answered.
// The types of the commands sent to the PDV.
namespace Command {
inline constexpr int OpenDrawer = 0;
inline constexpr int ServiceStatus = 1;
inline constexpr int OrderNumber = 2;
inline constexpr int DrinkCount = 3;
inline constexpr int CancelLastReceipt = 4;
inline constexpr int PrintOrder = 5;
inline constexpr int RegisterCustomer = 6;
inline constexpr int PrintCustomer = 7;
inline constexpr int CloseTill = 8;
inline constexpr int Withdrawal = 9;
inline constexpr int Supply = 10;
inline constexpr int CancelReceipt = 11;
inline constexpr int ReprintReceipt = 12;
inline constexpr int CloseOperator = 13;
inline constexpr int Minimize = 14;
inline constexpr int StockAdjustment = 15;
inline constexpr int Sale = 99;
inline constexpr int CollectMasterData = 100;
inline constexpr int RefreshCustomers = 101;
}  // namespace Command

// The product classes that rules test (the catalogue's class codes).
namespace ProductClass {
inline constexpr int FruitMix = 1;
inline constexpr int Functional = 2;
inline constexpr int MorningSpecial = 3;
inline constexpr int Milkshake = 4;
inline constexpr int FruitWithMilk = 6;
inline constexpr int FruitSalad = 7;
inline constexpr int Snack = 8;
inline constexpr int AcaiBowl = 10;      // its fourth fruit is the topping
inline constexpr int ReadyDrink = 11;    // no option dialog, size "X"
inline constexpr int Vitamin = 19;
inline constexpr int FruitWithWater = 20;
inline constexpr int YogurtWithFruit = 21;
inline constexpr int SeasonalDrink = 24;
}  // namespace ProductClass

// The payment kinds (the second field of Formas.txt) that rules test.
namespace PaymentKind {
inline constexpr int Pix = 10;  // a Pix code for the amount can be shown to the customer
}  // namespace PaymentKind

struct TComandoQuorbit {
    int nr = 0;
    int id = 0;
    QString texto = {};  // the command's text, for the journal of till events
};

// Fruit picture slot of the line being edited.
struct TInsumoTimage {
    QString timage;  // "ifruta_1" .. "ifruta_8"
    QString fruta;
};

// One product touched in the stock dialog.
struct TSelecionados {
    QString codigo;
    QString nome;
    int quantidade = 0;
};

}  // namespace quorbit

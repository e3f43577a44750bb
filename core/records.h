#pragma once
// The vocabulary of the terminal: catalogue records, sale records and the theme.
// Records have value semantics; an order line (TPedido) is shared by reference,
// and the same line may stand several times in a sale (one entry per unit).

#include <QList>
#include <QString>
#include <memory>

using TAlphaColor = quint32;  // AARRGGBB

struct TProduto {
    QString codigo;
    int classe = 0;
    double precoM = 0;
    double precoG = 0;
    double precoT = 0;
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
    double preco = 0;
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
    double valor = 0;
    int tipo = 0;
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
    double Ftotal = 0;
    double Fdesconto = 0;
    double Facrescimo = 0;
    QList<TInsumo> Ffrutas;
    QList<TExtra> Fextras;
};
using PedidoPtr = std::shared_ptr<TPedido>;
using ListaDePedidos = QList<PedidoPtr>;

// A command sent to the PDV and not yet answered.
struct TComandoQuorbit {
    int nr = 0;
    int id = 0;
    QString texto;  // the command's text, for the journal of till events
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

#pragma once
// The logic of the drink, waffle and coffee option dialogs. A view shows
// these objects and forwards taps to them; tests drive them directly.

#include "core/operator.h"
#include "core/records.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace quorbit {

class Context;
class Order;

// The name of a waffle's filling or of a coffee (CSW001 "Nutella com
// Morango", CSC003 "Cappuccino"): the catalogue names neither. Empty for
// any other code.
QString friendlyCaption(const QString &productCode);

// Which sections the drink dialog shows, where, and how tall it is.
struct DrinkFormLayout {
    bool sizeVisible = true;       // circles CMedio/CGrande and heading lblMensagem
    bool baseVisible = false;      // RPrincipal_tipo
    bool sweetVisible = true;      // RPrincipal_tipo2
    bool milkshakeVisible = false; // RPrincipal_milkshake
    bool honeyVisible = false;     // RPrincipal_Mel
    bool honeyInBasePlace = false; // honey section put where the hidden base section stands
    int baseMoveUp = 0;            // pixels the base section moves up
    int sweetMoveUp = 0;
    int honeyMoveUp = 0;
    int milkshakeMoveUp = 0;
    int height = 480;              // dialog height
};

// The choices of the drink form, in form order: the size, the base, the
// complement, the sweetening and the four toggles.
enum class DrinkChoice {
    Medium, Large,
    Milk, Water, Orange,
    IceCream, Yogurt, NoComplement,
    Sugar, Sweetener, NoSugar, MoreSugar, LessSugar,
    Vanilla, Cinnamon, Honey, Taste,
};

class DrinkForm : public Form {
public:
    // Creation defaults, then tamanho 1 and the presets of the product's class.
    explicit DrinkForm(const TProduto &product);

    TRetornoBatido Resultado;
    QString title() const;  // "Configuração de Pedido - " + nome
    const DrinkFormLayout &layout() const { return m_layout; }

    void AlternarSwitch(int sw, int swno);
    void AtualizarSwitchs();
    void rMaisAcucarClick();
    void rMenosAcucarClick();
    void rBaunilhaClick();
    void rCanelaClick();
    void rMelClick();
    void rProvaClick();
    // Applied when the dialog is shown: highlights the size already set.
    // Order::ExibirMensagemCfgBatido applies it before handing the dialog to
    // the operator; a view that applies it again changes nothing.
    void onShow();

    // Whether a choice's control is highlighted (opacity 1.0, else 0.3).
    bool isSelected(DrinkChoice choice) const { return isSelected(buttonOf(choice)); }

    // A tap on a choice.
    void choose(DrinkChoice choice);
    // The objectName of a choice's control ("CMedio", "rLeite"...).
    static QString buttonOf(DrinkChoice choice);
    static constexpr int kChoices = int(DrinkChoice::Taste) + 1;

private:
    // The highlight, kept by the control's objectName.
    bool isSelected(const QString &buttonName) const;
    TProduto m_produto;
    DrinkFormLayout m_layout;
    int m_size = 1, m_sweet = 1, m_complement = 1;
    QHash<QString, bool> m_selected;
};

// "Escolha o Recheio": twelve waffle buttons; a tap adds the line and closes.
class WaffleForm : public Form {
public:
    WaffleForm(Order &order, int mixSelecionado);
    int mix_selecionado = 0;
    static QStringList buttons();  // CSW001 .. CSW013 without CSW005
    // Adds the line for that product code; the view then closes the dialog.
    void AdicionarWaffle(const QString &productCode);
    QString caption(const QString &productCode) const;  // the product's name for the button
    bool fechado = false;  // a line was added: the view closes the dialog

private:
    Order &m_order;
    Context &m_context;
};

// "Café": ten coffee buttons CSC001 .. CSC010.
class CoffeeForm : public Form {
public:
    explicit CoffeeForm(Order &order);
    int mix_selecionado = 2;
    static QStringList buttons();
    void AdicionarCoffee(const QString &productCode);
    QString caption(const QString &productCode) const;
    bool fechado = false;  // a line was added: the view closes the dialog

private:
    Order &m_order;
    Context &m_context;
};

}  // namespace quorbit

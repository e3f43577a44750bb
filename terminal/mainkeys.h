#pragma once
// The main screen's own keys: the MENU key and the way back from the
// functions page, the side arrow of the order panel, and the keys that send
// their command to the PDV (minimize, service status, print the order). Their
// handlers span the terminal's subsystems, so the Terminal implements them; a
// view that carries one of these keys takes this and nothing more of the
// terminal.

namespace quorbit {

enum class ArrowDirection { Left, Right };

class MainKeys {
public:
    // MENU: the functions page, the order panel collapsed on the order list.
    virtual void btnMenuClick() = 0;
    // "Voltar" of the functions page: the home page.
    virtual void btnMenuVoltarClick() = 0;
    // The side arrow: expands or collapses the panel, or scrolls the menu.
    virtual void pOcultarMenuLateralClick() = 0;
    // Where the side arrow points: left until the first tap.
    virtual ArrowDirection arrowDirection() const = 0;
    virtual void btnminimizarClick() = 0;
    virtual void lblStatusSefazClick() = 0;
    virtual void btnImprimirPedidoClick() = 0;

protected:
    ~MainKeys() = default;
};

}  // namespace quorbit

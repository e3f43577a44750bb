#pragma once
// Till operations: supervisor authorisation, cash operations, stock adjustment.

class Terminal;

class Till {
public:
    explicit Till(Terminal &t);
    ~Till();

    // Asks for a supervisor password until one is accepted (true) or the
    // operator cancels (false, after "Operação cancelada.").
    bool ExibirSenhaSup();
    // The guard rule: true when the switch is off or a supervisor authorised;
    // otherwise shows "Não autorizado." and returns false.
    bool Autorizar(bool switchOn);

    // Functions menu.
    void btnAbrirGavetaClick();
    void btnCancelarUltimoCupomClick();
    void btnopemcaixaClick();
    void btnFecharOperacoesClick();
    void btnFecharCaixaClick();
    void btnSairClick();
    void bnEstoqueClick();

private:
    Terminal &t;
};

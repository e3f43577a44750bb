#pragma once
// Customer identification and registration.

class Terminal;

class Customers {
public:
    explicit Customers(Terminal &t);
    ~Customers();

    void IdentificarCliente();
    void CadastrarCliente();

private:
    Terminal &t;
};

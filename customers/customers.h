#pragma once
// Customer identification and registration.

#include <QString>
#include <functional>

namespace quorbit {

class Context;
class Exchange;

class Customers {
public:
    Customers(Context &context, Exchange &exchange);
    Context &context() const { return m_context; }
    ~Customers();

    // Command 101, the customer list reloaded, then the identification dialog.
    void IdentificarCliente();
    // Command 101, the customer list reloaded, then the registration dialog.
    void CadastrarCliente();

    // Asks the PDV to bring the customer file up to date (command 101) and
    // reloads the list.
    void AtualizarClientes();
    // Reloads the customer list from Clientes.txt. A file that cannot be read
    // is shown and logged, and the list read before stays in use.
    bool RecarregarClientes();

    // Sends a command to the PDV and returns when its answer was handled.
    // Defaults to the exchange; tests put a recorder in its place.
    std::function<void(int tipo, const QString &texto)> sendCommand;

private:
    Context &m_context;
};

}  // namespace quorbit

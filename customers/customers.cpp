/*
 * Refreshes the customer list and opens the identification and registration dialogs. Both dialogs
 * start the same way: a command goes out through sendCommand, the list is reloaded, and the dialog
 * runs between switching the background effect on and off.
 */
#include "customers/customers.h"
#include "core/lookups.h"
#include "core/context.h"
#include "customers/identify.h"
#include "customers/register.h"
#include "pdv/exchange.h"

namespace quorbit {

Customers::Customers(Context &term, Exchange &exchange) : m_context(term)
{
    // The exchange is captured by reference, so it must outlive every call to sendCommand.
    sendCommand = [&exchange](int kind, const QString &text) { exchange.EnviarComando(kind, text); };
}
Customers::~Customers() = default;

bool Customers::RecarregarClientes()
{
    // This copy is put back when loading throws, whatever the failed load did to the list.
    const QList<TCliente> previous = m_context.catalogue().ListaClientes;
    QString error;
    try {
        m_context.catalogue().CarregaClientes(m_context.paths().dataDir);
        return true;
    } catch (const QuorbitError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
    }
    m_context.catalogue().ListaClientes = previous;
    const QString msg = QStringLiteral("Erro ao carregar clientes: ") + error;
    m_context.log().log(msg);
    m_context.op().notice(msg);
    return false;
}

void Customers::AtualizarClientes()
{
    sendCommand(Command::RefreshCustomers, QString());
    // The result is ignored on purpose of flow: after a failed reload the dialogs still open,
    // using the earlier list.
    RecarregarClientes();
}

void Customers::IdentificarCliente()
{
    AtualizarClientes();
    // Created after the refresh because its constructor indexes the list as it stands then.
    IdentifyForm d(*this);
    m_context.op().backgroundEffect(true);
    m_context.op().run(d);
    m_context.op().backgroundEffect(false);
}

void Customers::CadastrarCliente()
{
    AtualizarClientes();
    RegisterForm d(*this);
    m_context.op().backgroundEffect(true);
    m_context.op().run(d);
    m_context.op().backgroundEffect(false);
}

}  // namespace quorbit

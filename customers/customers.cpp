#include "customers/customers.h"
#include "core/lookups.h"
#include "core/context.h"
#include "customers/identify.h"
#include "customers/register.h"
#include "pdv/exchange.h"

Customers::Customers(Context &term, Exchange &exchange) : t(term)
{
    sendCommand = [&exchange](int tipo, const QString &texto) { exchange.EnviarComando(tipo, texto); };
}
Customers::~Customers() = default;

bool Customers::RecarregarClientes()
{
    const QList<TCliente> anterior = t.catalogue().ListaClientes;
    QString erro;
    try {
        t.catalogue().CarregaClientes(t.paths().dataDir);
        return true;
    } catch (const QuorbitError &e) {
        erro = e.message();
    } catch (const std::exception &e) {
        erro = QString::fromStdString(e.what());
    }
    t.catalogue().ListaClientes = anterior;
    const QString msg = QStringLiteral("Erro ao carregar clientes: ") + erro;
    t.log().log(msg);
    t.op().notice(msg);
    return false;
}

void Customers::AtualizarClientes()
{
    sendCommand(Command::RefreshCustomers, QString());
    RecarregarClientes();
}

void Customers::IdentificarCliente()
{
    AtualizarClientes();
    IdentifyForm d(*this);
    t.op().backgroundEffect(true);
    t.op().run(d);
    t.op().backgroundEffect(false);
}

void Customers::CadastrarCliente()
{
    AtualizarClientes();
    RegisterForm d(*this);
    t.op().backgroundEffect(true);
    t.op().run(d);
    t.op().backgroundEffect(false);
}

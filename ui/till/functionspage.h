#pragma once
// The functions page ("tabMenu"): the sale's functions (discount, surcharge,
// customer) and the till's (drawer, cash movements, stock, the day's summary,
// the menu editor, cancelling the last sale, closing the till or the
// operator's session), with SAIR and the way back.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace quorbit {

class Checkout;
class Context;
class Customers;
class HubView;
class MainKeys;
class Till;
namespace ui {
class SidePages;
}

class FunctionsPage : public QWidget {
    Q_OBJECT
public:
    // The keys act on the sale's closing (discount, surcharge), the customers,
    // the till and the main screen's way back; hub gives the central server's
    // lines. pages: the pages registered by the features, one key each after
    // "Estoque" in the order they were registered (none when null).
    FunctionsPage(Context &context, Checkout &checkout, Customers &customers, Till &till, MainKeys &keys, HubView &hub,
                  const ui::SidePages *pages = nullptr, QWidget *parent = nullptr);

    // "Fechar Operador" shows only where the configuration offers it.
    void setFecharOperacoesVisible(bool visible);

Q_SIGNALS:
    // The key of a registered page was tapped; name is the page's objectName.
    void pageRequested(const QString &name);

private:

    Context &m_context;
    Checkout &m_checkout;
    Customers &m_customers;
    Till &m_till;
    MainKeys &m_keys;
    HubView &m_hub;
    QPushButton *btnFecharOperacoes = nullptr;
    QLabel *lblCentral = nullptr;  // the central server's state; hidden when there is none
    QLabel *lblCentralSemTls = nullptr;  // a remote server without TLS; hidden otherwise
};

}  // namespace quorbit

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

class Terminal;
namespace ui {
class SidePages;
}

class FunctionsPage : public QWidget {
    Q_OBJECT
public:
    // pages: the pages registered by the features, one key each after
    // "Estoque" in the order they were registered (none when null).
    explicit FunctionsPage(Terminal &terminal, const ui::SidePages *pages = nullptr, QWidget *parent = nullptr);

    // "Fechar Operador" shows only where the configuration offers it.
    void setFecharOperacoesVisible(bool visible);

Q_SIGNALS:
    // The key of a registered page was tapped; name is the page's objectName.
    void pageRequested(const QString &name);

private:

    Terminal &m_terminal;
    QPushButton *btnFecharOperacoes = nullptr;
    QLabel *lblCentral = nullptr;  // the central server's state; hidden when there is none
    QLabel *lblCentralSemTls = nullptr;  // a remote server without TLS; hidden otherwise
};

}  // namespace quorbit

#pragma once
// The product page: the product menu, built from the terminal's menu, over
// the bottom bar (MENU key, clock, service status). The full page of the
// "lunabela" layout ("tabPrincipal") has the price bar of the drink classes
// between them; the reduced layout's page ("tabProdutos") shows its menu only
// when the bar has a Cardapio.txt, else a card saying the till is ready.

#include <QWidget>

#include <functional>

class QLabel;

namespace quorbit {

class Context;
class MainKeys;
class MenuView;
class Order;
namespace ui {
class FittingLabel;
}
struct ClassPrices;

class ProductPage : public QWidget {
    Q_OBJECT
public:
    enum class Layout { Full, Reduced };
    // A menu key adds its product to the order; MENU and the service status
    // are the main screen's own keys.
    ProductPage(Context &context, Order &order, MainKeys &keys, Layout layout, QWidget *parent = nullptr);

    MenuView *menuView() const { return m_menuView; }
    // Shows the menu when it has keys, else (reduced page) the idle card.
    void showMenuOrIdle();
    void setClock(const QString &text);
    void setStatus(const QString &text, bool visible);
    // The medium and large prices of classes 1 to 4 on the price bar.
    void setPrices(const QList<ClassPrices> &prices);

private:
    QWidget *buildInfoBar();
    QWidget *buildBottomBar(bool reduced);

    Context &m_context;
    Order &m_order;
    MainKeys &m_keys;
    MenuView *m_menuView = nullptr;
    QWidget *m_reducedIdle = nullptr;     // tabProdutos without a Cardapio.txt
    ui::FittingLabel *m_clock = nullptr;  // lbl_hora / Label32
    QLabel *m_status = nullptr;           // lblStatusSefaz / Label33
};

}  // namespace quorbit

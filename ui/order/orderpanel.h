#pragma once
// The order panel at the right of the screen ("pDireito"): the side arrow
// that collapses and expands it, and its pages: the line editor, the fruit
// picker, the waiting page with the last orders, the extras picker and the
// order list. It draws the order part of the panel view.

#include "core/operator.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPixmap>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace quorbit {

class Checkout;
class Context;
class History;
class HistoryBox;
class MainKeys;
class Order;
class OrderRow;
class SlidingPages;
struct OrderPanelView;

class OrderPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kExpanded = 462;
    static constexpr int kCollapsed = 70;

    // The panel's keys act on the order, the sale's closing (its list page's
    // "Voltar" and "Finalizar"), the history (the last orders) and the main
    // screen's side arrow and print key.
    OrderPanel(Context &context, Order &order, Checkout &checkout, History &history, MainKeys &keys,
               QWidget *parent = nullptr);

    void setAnimationsEnabled(bool on);
    // The pictures of the fruits, in the line editor's size.
    // The pictures of the line editor's fruit slots, drawn the first time
    // a slot shows them (the emoji font is costly to draw from).
    QPixmap fruitImage(int index) const;
    // The waiting page in the reduced layout: "CAIXA LIVRE", larger and lower, without the picture.
    void useReducedWaitPage();
    // The panel's own colours: the accent behind the pages, their texts on it.
    void paintAccent(const QColor &accent, const QColor &onAccent);

    void showPage(OrderPage page);
    // Slides the panel to a width (kExpanded, kCollapsed), at once without animations.
    void animateWidth(int width);

    void fillFruitPicker();
    void fillExtrasPicker();
    // Writes the view's order part; last is the view rendered before (null the first time).
    void render(const OrderPanelView &v, const OrderPanelView *last);
    void renderHistory();

private:
    QWidget *buildEditorPage();
    QWidget *buildFruitPickerPage();
    QWidget *buildWaitPage();
    QWidget *buildWait2Page();
    QWidget *buildExtrasPage();
    QWidget *buildListPage();
    void showExtrasPage();
    void renderEditor(const OrderPanelView &v, const OrderPanelView *last);
    void renderExtras(const OrderPanelView &v);
    void renderRows(const OrderPanelView &v);

    Context &m_context;
    Order &m_order;
    Checkout &m_checkout;
    History &m_history;
    MainKeys &m_keys;
    bool m_animations = true;
    mutable QHash<int, QPixmap> m_fruits;
    QList<OrderRow *> m_rows;
    SlidingPages *TabPedido = nullptr;
    QFrame *pDireitoFundo = nullptr;
    QVariantAnimation *m_widthAnim = nullptr;
    QLabel *locultarmenulateral = nullptr;
    QGraphicsOpacityEffect *m_arrowOpacity = nullptr;
    HistoryBox *m_historyBox = nullptr;

    // Controls the render writes.
    QLabel *lblPedidoNome = nullptr, *lblPedidoTamanho = nullptr;
    QLabel *ifruta[8] = {};
    QPushButton *excluirFruta[8] = {};
    QLabel *ifruta_topping = nullptr, *lbltopping = nullptr;
    QPushButton *btnexcluirtopping = nullptr;
    QPushButton *PedidoFrutasAddBtn = nullptr;
    QLabel *lblPedidoFrutasAddBtn = nullptr;
    QWidget *extrasBox = nullptr, *rowsBox = nullptr;
    QScrollArea *sbExtras = nullptr, *sbListaPedidos = nullptr, *sbExtrasM = nullptr;
    QWidget *fruitsBox = nullptr, *extrasMBox = nullptr;
    QPushButton *btnAvancarPaginaExtra = nullptr;
    QLabel *Label25 = nullptr, *Image2 = nullptr;
    QVBoxLayout *waitLayout = nullptr;
};

}  // namespace quorbit

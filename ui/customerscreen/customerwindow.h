#pragma once
// The customer's screen ("TfrmCliente"): a window of its own on the second
// screen (or an ordinary window on a machine with one), following the sale
// from the logic's customer view: the welcome page, the order as it is
// composed with its total, the checkout's figures, the Pix code of a Pix
// payment and the thanks with the order number. It takes no input, never
// takes the focus from the operator's window, and a screen unplugged only
// hides it.

#include "checkout/customerdisplay.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QScreen;
class QStackedWidget;
class QVBoxLayout;

namespace quorbit {

class PixCodeView;
class Context;

class TfrmCliente : public QWidget {
    Q_OBJECT
public:
    // operatorWindow: the window whose screen the customer's screen avoids.
    // It shows the customer's display; the context gives the theme, the
    // configured screen and the operator's log.
    TfrmCliente(Context &context, CustomerDisplay &display, QWidget *operatorWindow);
    ~TfrmCliente() override;

    // The screen the window goes to among `screenCount`: the configured one
    // when it exists, else the first that is not the operator's; -1 for an
    // ordinary window (one screen only, or the operator's screen configured).
    static int chooseScreen(int screenCount, int operatorScreen, int configured);
    // With the operator's screen only: the largest free strip of `available`
    // beside, above or below the operator's window, at most `most` large;
    // empty when none is at least `least` (the window then stays closed
    // rather than cover the operator's).
    static constexpr QSize kLeastSize{320, 240};
    static QRect roomBeside(const QRect &available, const QRect &operatorWindow, const QSize &most,
                            const QSize &least = kLeastSize);

    // Puts the window on its screen, filling it (or beside the operator's
    // window when there is one screen and room on it), and shows it without
    // activating it. The screen is chosen before the window is made, so it
    // is made there.
    void place();
    void applyTheme();
    // Draws the logic's customer view; untouched when it did not change.
    void render();
    // The screen the window fills; null for an ordinary window or when its
    // screen is gone.
    QScreen *customerScreen() const { return m_screen; }
    // The screen was unplugged: hidden until a screen for it comes back.
    bool waitingForScreen() const { return m_waitingForScreen; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildWelcome();
    QWidget *buildOrder();
    QWidget *buildPix();
    QWidget *buildThanks();
    void renderLines(const CustomerView &v);
    void scaleFonts();
    void screenRemoved(QScreen *screen);
    void screenAdded(QScreen *screen);

    Context &m_context;
    CustomerDisplay &m_display;
    QPointer<QWidget> m_operator;
    QPointer<QScreen> m_screen;
    bool m_waitingForScreen = false;
    bool m_noRoomSaid = false;
    bool m_placeQueued = false;
    CustomerView m_last;
    bool m_rendered = false;

    QStackedWidget *stkCliente = nullptr;
    QWidget *pgBemVindo = nullptr, *pgPedido = nullptr, *pgPix = nullptr, *pgObrigado = nullptr;
    QLabel *lblClienteLogo = nullptr, *lblClienteLogoPedido = nullptr;
    QWidget *linesBox = nullptr;
    QVBoxLayout *linesLayout = nullptr;
    QList<QWidget *> m_lineRows;
    QLabel *lblClienteSubtotal = nullptr, *lblClienteDesconto = nullptr, *lblClienteAcrescimo = nullptr,
           *lblClienteEntrega = nullptr, *lblClienteTotal = nullptr;
    QWidget *pClientePagamento = nullptr;
    QLabel *lblClientePago = nullptr, *lblClienteFalta = nullptr, *lblClienteTroco = nullptr;
    PixCodeView *m_pixCode = nullptr;
    QLabel *lblPixValor = nullptr, *lblPixTotal = nullptr, *lblPixAviso = nullptr, *lblPixDica = nullptr;
    QLabel *lblClientePedido = nullptr;
};

}  // namespace quorbit

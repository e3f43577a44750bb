/*
 * Shows the kitchen's orders in two columns of numbers, with a red band above them for the
 * kitchen's health text. The constructor builds the labels and then fills them through rebuild(),
 * which reads everything afresh from the kitchen and keeps no copy but the labels' own text. After
 * that the kitchen's changed signal and a one-second timer both lead back to rebuild(), while
 * orderReady goes straight to the chime.
 */
#include "preparo/boardwindow.h"
#include "kitchen/kitchen.h"
#include "preparo/chime.h"
#include "preparo/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace quorbit::preparo {

namespace {

// The numbers, each with its counter in small letters when the shop has
// more than one: two counters' order 12 are told apart.
QString numbers(const QList<BoardNumber> &n)
{
    QStringList s;
    bool named = false;
    for (const BoardNumber &x : n) {
        named = named || !x.counter.isEmpty();
        // The counter goes in with the last arg(), so a percent sign in its name is not taken for
        // a place marker. It is escaped because the label reads the result as HTML.
        s << (x.counter.isEmpty() ? QString::number(x.numero)
                                : QStringLiteral("%1<span style='font-size:40%'>&nbsp;%2</span>")
                                      .arg(x.numero)
                                      .arg(x.counter.toHtmlEscaped()));
    }
    // The leading tag lets QLabel's format detection take the text as rich. Without a counter the
    // text stays plain, where the three spaces are kept; HTML would fold them into one.
    return named ? QStringLiteral("<p>") + s.join(QStringLiteral(" &nbsp; ")) + QStringLiteral("</p>")
                 : s.join(QStringLiteral("   "));
}

}  // namespace

BoardWindow::BoardWindow(Kitchen &kitchen, Chime &chime, QWidget *parent)
    : QWidget(parent), m_kitchen(kitchen), m_chime(chime)
{
    setObjectName(QStringLiteral("TfrmPainel"));
    setWindowTitle(QStringLiteral("Quorbit - Painel de Pedidos"));
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    useTerminalFont(this);
    // The rules find the labels by object name and by the "papel" property, so the names given to
    // column() below must match them.
    setStyleSheet(terminalFontRule() + QStringLiteral(
        "#TfrmPainel { background: #111216; }"
        "QLabel { color: #f2f2f2; }"
        "QLabel[papel=\"titulo\"] { font-size: 34pt; font-weight: bold; padding: 12px; border-radius: 10px; }"
        "#lblTituloPreparando { background: #3a3d48; }"
        "#lblTituloPronto { background: #2e7d32; }"
        "#painelPreparando { font-size: 44pt; font-weight: bold; color: #c9c9c9; }"
        "#painelPronto { font-size: 64pt; font-weight: bold; color: #7ee787; }"
        "#lblSaude { background: #b3261e; color: white; font-size: 14pt; padding: 6px; }"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_band = new QLabel(this);
    m_band->setObjectName(QStringLiteral("lblSaude"));
    m_band->setWordWrap(true);
    m_band->hide();
    v->addWidget(m_band);
    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(24);
    // Builds one column, title above numbers, and returns the numbers label for rebuild() to fill.
    // Equal stretch shares the width between both columns.
    auto column = [&](const QString &title, const QString &titleName, const QString &shownName) {
        auto *c = new QVBoxLayout;
        auto *t = new QLabel(title, this);
        t->setObjectName(titleName);
        t->setProperty("papel", QStringLiteral("titulo"));
        t->setAlignment(Qt::AlignCenter);
        auto *n = new QLabel(this);
        n->setObjectName(shownName);
        n->setWordWrap(true);
        n->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        c->addWidget(t);
        c->addWidget(n, 1);
        columns->addLayout(c, 1);
        return n;
    };
    m_preparing = column(QStringLiteral("Preparando"), QStringLiteral("lblTituloPreparando"),
                          QStringLiteral("painelPreparando"));
    m_ready = column(QStringLiteral("Pronto"), QStringLiteral("lblTituloPronto"), QStringLiteral("painelPronto"));
    v->addLayout(columns, 1);

    connect(&m_kitchen, &Kitchen::changed, this, &BoardWindow::rebuild);
    connect(&m_kitchen, &Kitchen::orderReady, this, [this](int) { m_chime.play(); });
    // Ready numbers leave the board on time even when nothing else changes.
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &BoardWindow::rebuild);
    m_clock->start();
    rebuild();
}

void BoardWindow::rebuild()
{
    const QString preparing = numbers(m_kitchen.boardPreparingNumbers());
    const QString ready = numbers(m_kitchen.boardReadyNumbers());
    // With a call each second, the text is set only when it differs, which spares needless layout
    // and painting.
    if (m_preparing->text() != preparing)
        m_preparing->setText(preparing);
    if (m_ready->text() != ready)
        m_ready->setText(ready);
    const QString health = m_kitchen.health();
    m_band->setText(health);
    // A hidden band takes no room in the layout, so the columns get its height back.
    m_band->setVisible(!health.isEmpty());
}

}  // namespace quorbit::preparo

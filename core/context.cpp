/*
 * Keeps the state that one terminal shares and passes changes on to the operator or to signal
 * listeners. A menu is stored whole by setMenu and filtered only when screenMenu is called, so it
 * follows the catalogue as it stands then. Errors thrown inside guarded end in reportError, which
 * logs before it shows the notice.
 */
#include "core/context.h"
#include "core/logging.h"
#include "core/lookups.h"
#include "core/theme.h"

#include <QRandomGenerator>

namespace quorbit {

Context::Context(const Paths &p, Operator &o, QObject *parent)
    : QObject(parent), m_paths(p), m_op(o), m_log(p.logFile)
{
    // bounded() excludes its upper limit, so the + 1 makes bound reachable: random(3) gives 0 to
    // 3.
    m_random = [](int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound + 1)); };
    m_clock = [] { return QDateTime::currentDateTime(); };
    // The lambda reads m_clock at each entry, so a later setClock also changes the log's times.
    m_log = Log(m_paths.logFile, [this] { return clock(); });
}

Context::~Context() = default;

void Context::startNewSale(SalePhase outcome)
{
    // Saved first because the reset wipes it: sale 4 is followed by sale 5.
    const quint64 serial = m_sale.serial;
    qCDebug(lcCore) << "sale" << serial << "ends:" << salePhaseName(outcome);
    m_sale = SaleState{};
    m_sale.serial = serial + 1;
}

void Context::setSalePhase(SalePhase phase)
{
    if (m_sale.phase == phase)
        return;
    qCDebug(lcCore) << "sale" << m_sale.serial << salePhaseName(m_sale.phase) << "->" << salePhaseName(phase);
    m_sale.phase = phase;
}

bool Context::isLunabela() const
{
    return IsLunabela(m_tema);
}

void Context::showMainPage(MainPage page)
{
    m_screen.mainPage = page;
    m_op.showMainPage(page);
}

void Context::showOrderPage(OrderPage page)
{
    m_screen.orderPage = page;
    m_op.showOrderPage(page);
}

void Context::showHomePage()
{
    showMainPage(isLunabela() ? MainPage::Principal : MainPage::Produtos);
}

void Context::collapsePanel()
{
    m_op.collapsePanel();
}

void Context::expandPanel()
{
    m_op.expandPanel();
}

void Context::setMenu(const Menu &m)
{
    m_menu = m;
    // Keys are set on the stored copy before the signal, so listeners find them ready.
    menu::assignKeys(&m_menu);
    m_menuFromFile = true;
    Q_EMIT menuChanged();
}

Menu Context::screenMenu() const
{
    return m_menuFromFile ? menu::available(m_menu, productCodes()) : m_menu;
}

QSet<QString> Context::productCodes() const
{
    QSet<QString> codes;
    for (const TProduto &p : m_catalogue.ListaBatidos)
        codes.insert(p.codigo);
    return codes;
}

void Context::reportError(const QString &message)
{
    m_log.log(message);
    m_op.notice(message);
}

void Context::guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const QuorbitError &e) {
        // Must precede the std::exception handler, which would also catch this derived type.
        reportError(e.message());
    } catch (const std::exception &e) {
        reportError(QString::fromStdString(e.what()));
    }
}

void Context::quit(int code)
{
    // Set before the calls below, so whoever reacts to them reads the final state.
    m_quitting = true;
    m_exitCode = code;
    m_op.quit();
    Q_EMIT quitRequested();
}

}  // namespace quorbit

/*
 * Owns the parts of the terminal (order, exchange, checkout, till and others) and the sale,
 * catalogue, configuration and screen state they work with. FormCreate loads the configuration and
 * theme, then runs ExecutarSetup, which has the master data collected and reads it from files.
 * FormShow comes after it, because loading the configuration again would overwrite the offline
 * flag set there. From then on a one-second timer redraws the screen, while the click handlers
 * switch pages or send commands through the exchange.
 */
#include "core/terminal.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "core/theme.h"

#include "checkout/checkout.h"
#include "customers/customers.h"
#include "order/order.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "pdv/journal.h"
#include "till/till.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>

Terminal::Terminal(const Paths &p, Operator &o, QObject *parent)
    : QObject(parent), m_paths(p), m_op(o), m_log(p.logFile)
{
    // bounded leaves out its upper end, so the + 1 makes the result run from 0 to bound inclusive.
    m_random = [](int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound + 1)); };
    m_clock = [] { return QDateTime::currentDateTime(); };
    // Replaces the log made in the initialiser list with one that takes its time from this
    // object's clock().
    m_log = Log(m_paths.logFile, [this] { return clock(); });
    m_order = std::make_unique<Order>(*this);
    m_exchange = std::make_unique<Exchange>(*this);
    m_history = std::make_unique<History>(*this);
    m_checkout = std::make_unique<Checkout>(*this);
    m_customers = std::make_unique<Customers>(*this);
    m_till = std::make_unique<Till>(*this);
    // The exchange reports sale answers; checkout handles them.
    connect(m_exchange.get(), &Exchange::saleAnswered, this,
            [this](const QString &r, const QString &m) { m_checkout->TratarRespostaVenda(r, m); }, Qt::DirectConnection);
    // Both connections are direct, so checkout has dealt with the answer before the exchange's
    // emit returns.
    connect(m_exchange.get(), &Exchange::lateSaleAnswered, this,
            [this](int id, const QString &r, const QString &m) { m_checkout->TratarRespostaTardia(id, r, m); },
            Qt::DirectConnection);
    m_journal = std::make_unique<Journal>(
        Journal::arquivoPadrao(m_paths.dataDir), [this](const QString &m) { m_log.log(m); },
        [this](const QString &m) { m_op.notice(m); });
    // Only prepared here; ExecutarSetup starts it as its last step, so no tick falls while the
    // lists are still being loaded.
    m_tmrAtualizaTela.setInterval(1000);
    connect(&m_tmrAtualizaTela, &QTimer::timeout, this, &Terminal::tmrAtualizaTelaTimer);
}

// Defined here because unique_ptr needs the complete types of the parts to delete them.
Terminal::~Terminal() = default;

bool Terminal::isLunabela() const
{
    return IsLunabela(m_tema);
}

// Returns false when the program should not go on: quit() was called during setup, or an exception
// was caught, logged and shown.
bool Terminal::FormCreate(const QStringList &arguments)
{
    m_arguments = arguments;
    try {
        // Folders.
        QDir().mkpath(m_paths.commandsDir);
        showOrderPage(OrderPage::PedidoWait);
        m_sale.resetCustomer();

        // Legacy configuration: copied over the current one, then deleted
        // (also when the copy failed).
        if (QFile::exists(m_paths.legacyConfig)) {
            QByteArray legacy;
            if (textfile::readBytes(m_paths.legacyConfig, &legacy))
                textfile::writeAtomic(m_paths.configFile, legacy);
            QFile::remove(m_paths.legacyConfig);
        }

        // Read after the legacy copy, so that settings carried over count in this same start.
        m_config = Config::load(m_paths.configFile);
        // The flag file counts by its presence alone; nothing is read from it here.
        m_localNumbering = QFile::exists(m_paths.flagFile);

        // The theme must be loaded before showHomePage, which picks the page through isLunabela
        // and m_tema.
        m_tema = CarregarTema(m_paths.themesDir, m_config.tema);
        showHomePage();

        ExecutarSetup();
        if (m_quitting)
            return false;

        m_sale.ListaPedidos = ListaDePedidos();
        m_sale.TotalNota = 0;
        m_sale.DescontoNota = 0;
        m_sale.AcrescimoNota = 0;
        return true;
    } catch (const QuorbitError &e) {
        m_log.log(e.message());
        m_op.notice(e.message());
        return false;
    } catch (const std::exception &e) {
        const QString m = QString::fromStdString(e.what());
        m_log.log(m);
        m_op.notice(m);
        return false;
    }
}

void Terminal::ExecutarSetup()
{
    m_log.log(QStringLiteral("Setup iniciado"));
    // Command 100 is CollectMasterData, so it has to come before the loads below.
    exchange().EnviarComando(100, QString());
    m_log.log(QStringLiteral("Comando concluído"));
    // The PDV could not collect the master data: nothing is loaded from
    // files it may have left half collected, and the application ends.
    if (m_quitting)
        return;

    const QString &d = m_paths.dataDir;
    m_catalogue.CarregarClasses(d);
    m_log.log(QStringLiteral("Classes inicializadas."));
    m_catalogue.CarregarBatidos(d);
    m_log.log(QStringLiteral("Batidos inicializados."));
    m_catalogue.CarregarWaffles(d);
    m_log.log(QStringLiteral("Waffles inicializados."));
    m_catalogue.CarregarProdutos(d);
    m_log.log(QStringLiteral("Produtos inicializados."));
    m_catalogue.CarregarFrutas(d);
    m_log.log(QStringLiteral("Frutas inicializadas."));
    m_catalogue.CarregarExtras(d);
    m_log.log(QStringLiteral("Extras inicializados."));
    m_catalogue.CarregarExtrasBase(d);
    m_log.log(QStringLiteral("Extras Base inicializados."));
    m_catalogue.CarregarBatidoFrutas(d);
    m_log.log(QStringLiteral("Batidos Frutas inicializados."));
    m_catalogue.CarregarFormas(d);
    checkout().MontarBotoesFormas();
    m_log.log(QStringLiteral("Formas inicializadas."));
    m_catalogue.CarregarSenhasSup(d);
    m_log.log(QStringLiteral("Senha SUP inicializados."));
    // productCodes reads ListaBatidos, so the menu is loaded after the catalogue's products. A
    // false result is no error: m_menuFromFile is left as it was and setup goes on.
    if (menu::load(d, productCodes(), &m_menu)) {
        m_menuFromFile = true;
        m_log.log(QStringLiteral("Cardápio inicializado: %1 botões em %2 grupos.")
                    .arg(m_menu.buttonCount())
                    .arg(m_menu.groups.size()));
    }
    history().CarregarHistorico();
    m_log.log(QStringLiteral("Historico inicializados."));
    journal().abrir(clock());
    exchange().registros().conciliarNaPartida();
    m_catalogue.CarregaClientes(d);
    m_log.log(QStringLiteral("Clientes inicializados."));
    m_tmrAtualizaTela.start();
}

void Terminal::FormShow()
{
    if (smallScreen())
        collapsePanel();
    // Commands 1, 2 and 3 are ServiceStatus, OrderNumber and DrinkCount.
    exchange().EnviarComando(1, QString());
    exchange().EnviarComando(2, QString());
    exchange().EnviarComando(3, QString());
    // The switch counts only as the first argument; value(0) gives an empty text when there are
    // none. It is handled after the commands, so the status is blanked last.
    if (m_arguments.value(0) == QLatin1String("-nf")) {
        m_config.forcaOffline = true;
        m_screen.statusSefaz.clear();
        m_screen.statusSefazVisible = false;
        Q_EMIT statusChanged();
    }
}

void Terminal::AtualizarTela()
{
    // A drawing error is logged without a notice, since the timer would otherwise raise one every
    // second. panelUpdated goes out even after such an error.
    try {
        order().AtualizarTela();
    } catch (const QuorbitError &e) {
        m_log.log(QStringLiteral("Erro ao desenhar tela: ") + e.message());
    } catch (const std::exception &e) {
        m_log.log(QStringLiteral("Erro ao desenhar tela: ") + QString::fromStdString(e.what()));
    }
    Q_EMIT panelUpdated();
}

void Terminal::tmrAtualizaTelaTimer()
{
    // A tick that finds a notice open is skipped; a later one redraws once it is closed.
    if (!m_op.noticeOpen())
        AtualizarTela();
}

void Terminal::showMainPage(MainPage page)
{
    // Recorded before the call, so that anything run from m_op.showMainPage already sees the new
    // page.
    m_screen.mainPage = page;
    m_op.showMainPage(page);
}

void Terminal::showOrderPage(OrderPage page)
{
    m_screen.orderPage = page;
    m_op.showOrderPage(page);
}

void Terminal::showHomePage()
{
    showMainPage(isLunabela() ? MainPage::Principal : MainPage::Produtos);
}

void Terminal::collapsePanel()
{
    m_op.collapsePanel();
}

void Terminal::expandPanel()
{
    m_op.expandPanel();
}

void Terminal::quit(int code)
{
    // Set first because FormCreate and ExecutarSetup test it to stop the start. This method ends
    // nothing by itself: it tells m_op and emits the signal, and its caller carries on.
    m_quitting = true;
    m_exitCode = code;
    m_op.quit();
    Q_EMIT quitRequested();
}

void Terminal::refreshTotals()
{
    Order::CalcularValores(m_sale, m_config);
}

void Terminal::guarded(const std::function<void()> &action)
{
    // Exceptions stop here, logged and shown, because Qt does not support them passing through its
    // event loop.
    try {
        action();
    } catch (const QuorbitError &e) {
        m_log.log(e.message());
        m_op.notice(e.message());
    } catch (const std::exception &e) {
        const QString m = QString::fromStdString(e.what());
        m_log.log(m);
        m_op.notice(m);
    }
}

void Terminal::btnMenuClick()
{
    showMainPage(MainPage::Menu);
    collapsePanel();
    showOrderPage(OrderPage::PedidoLista);
    // Lets go of the line open in the editor before the redraw. Entries of ListaPedidos that share
    // the line keep it alive through their own references.
    m_sale.PedidoAtual.reset();
    AtualizarTela();
}

void Terminal::btnMenuVoltarClick()
{
    showHomePage();
    showOrderPage(OrderPage::PedidoLista);
}

void Terminal::pOcultarMenuLateralClick()
{
    // m_arrow remembers the last direction, so each click reverses the one before. With olddash
    // the panel itself opens or closes; otherwise the menu scrolls sideways.
    if (m_arrow == ArrowDirection::Left) {
        m_arrow = ArrowDirection::Right;
        if (m_config.olddash)
            expandPanel();
        else
            m_op.scrollMenuSideways(1);
    } else {
        m_arrow = ArrowDirection::Left;
        if (m_config.olddash)
            collapsePanel();
        else
            m_op.scrollMenuSideways(2);
    }
}

void Terminal::btnminimizarClick()
{
    // Command 14 is Minimize: the PDV is told first, then the terminal's own window is minimised.
    exchange().EnviarComando(14, QString());
    m_op.minimize();
}

void Terminal::lblStatusSefazClick()
{
    exchange().EnviarComando(1, QString());
}

void Terminal::btnImprimirPedidoClick()
{
    exchange().EnviarComando(5, QString());
}

QString Terminal::ClockText(const QDateTime &when)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // " de " is joined outside the format strings, where its d would be read as the day.
    QString s = br.toString(when, QStringLiteral("dddd, dd")) + QStringLiteral(" de ")
        + br.toString(when, QStringLiteral("MMMM")) + QStringLiteral(" de ")
        + br.toString(when, QStringLiteral("yyyy    HH:mm"));
    // The locale writes weekdays in lower case, so "segunda-feira" becomes "Segunda-feira".
    if (!s.isEmpty() && s[0] >= QLatin1Char('a') && s[0] <= QLatin1Char('z'))
        s[0] = s[0].toUpper();
    return s;
}

void Terminal::setMenu(const Menu &m)
{
    m_menu = m;
    // Keys are assigned on the stored copy, leaving the caller's menu as it was; the signal comes
    // last so that listeners find the finished menu.
    menu::assignKeys(&m_menu);
    m_menuFromFile = true;
    Q_EMIT menuChanged();
}

QSet<QString> Terminal::productCodes() const
{
    QSet<QString> codes;
    for (const TProduto &p : m_catalogue.ListaBatidos)
        codes.insert(p.codigo);
    return codes;
}

QList<ClassPrices> Terminal::PriceLabels() const
{
    QList<ClassPrices> out;
    for (const TProduto &p : m_catalogue.ListaBatidos) {
        // Classes 1 to 4 are FruitMix, Functional, MorningSpecial and Milkshake. There is one
        // entry per product, so a class with three products appears three times, in catalogue
        // order.
        if (p.classe >= 1 && p.classe <= 4)
            out.append({p.classe, p.precoM, p.precoG});
    }
    return out;
}

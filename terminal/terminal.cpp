/*
 * Builds the terminal's subsystems, runs its start-up and ties the main screen's keys to them. The
 * constructor creates the parts and connects the Exchange's answers to checkout, the status text
 * and the counters. FormCreate then takes the data folder, loads the settings and runs
 * ExecutarSetup, which fills the catalogue, opens the journal and starts the uploader; FormShow
 * sends the queries for the status and the counters. The central server functions depend on
 * m_uploader: while it is null, the status line is empty and summaries are refused.
 */
#include "terminal/terminal.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "core/theme.h"

#include "central/hub.h"
#include "central/summary.h"
#include "central/uploader.h"
#include "checkout/checkout.h"
#include "checkout/customerdisplay.h"
#include "customers/customers.h"
#include "order/order.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "pdv/journal.h"
#include "till/till.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLockFile>

namespace quorbit {

// Each part takes references to ones built before it, so this order cannot be changed freely:
// History needs the Journal, Exchange needs both, and Checkout comes after the five parts it uses.
// The Journal's callbacks go through log and op of the Context base, which is built first.
Terminal::Terminal(const Paths &p, Operator &o, QObject *parent) : Context(p, o, parent)
{
    m_journal = std::make_unique<Journal>(
        Journal::defaultFile(paths().dataDir), [this](const QString &m) { log().log(m); },
        [this](const QString &m) { op().notice(m); });
    m_history = std::make_unique<History>(*this, *m_journal);
    m_exchange = std::make_unique<Exchange>(*this, *m_history, *m_journal);
    m_order = std::make_unique<Order>(*this, *m_exchange);
    m_customers = std::make_unique<Customers>(*this, *m_exchange);
    m_till = std::make_unique<Till>(*this, *m_exchange);
    m_checkout = std::make_unique<Checkout>(*this, *m_order, *m_exchange, *m_history, *m_customers, *m_till);
    m_customerDisplay = std::make_unique<CustomerDisplay>(*this, *m_order);

    // History exists before Exchange, so it cannot take it in its constructor; the way to send a
    // reprint is handed over afterwards.
    m_history->setReprintSender(
        [this](int position) { m_exchange->EnviarComando(Command::ReprintReceipt, QString::number(position)); });
    // The exchange reports the PDV's answers; checkout, the status labels and
    // the order counters take them.
    connect(m_exchange.get(), &Exchange::saleAnswered, this,
            [this](int id, const RespostaPDV &a) { m_checkout->settleUnwaitedSaleAnswer(id, a); }, Qt::DirectConnection);
    connect(m_exchange.get(), &Exchange::lateSaleAnswered, this,
            [this](int id, const RespostaPDV &a) { m_checkout->handleLateSaleAnswer(id, a); },
            Qt::DirectConnection);
    // Direct connections run these handlers inside the Exchange's emit, so the text and the
    // counters are already set when the emit returns.
    connect(m_exchange.get(), &Exchange::statusReported, this, [this](const QString &text) {
        m_screen.statusSefaz = text;
        Q_EMIT statusChanged();
    }, Qt::DirectConnection);
    connect(m_exchange.get(), &Exchange::orderNumberReported, this,
            [this](int n) { m_counters.NumeroPedido = n; }, Qt::DirectConnection);
    connect(m_exchange.get(), &Exchange::drinkCountReported, this,
            [this](int n) { m_counters.QtdBatidos = n; }, Qt::DirectConnection);
    m_tmrAtualizaTela.setInterval(1000);
    connect(&m_tmrAtualizaTela, &QTimer::timeout, this, &Terminal::tmrAtualizaTelaTimer);
}

Terminal::~Terminal()
{
    // The journal's hook holds a bare pointer to the uploader, so it is removed before the
    // uploader is stopped and destroyed.
    if (m_uploader) {
        m_journal->setRecordedHook({});
        m_uploader->stop();
    }
}

// Runs the start-up and tells whether the terminal can go on. False means that the setup ended in
// quitting or that an exception was caught and reported here. The settings must be loaded before
// ExecutarSetup, since the uploader is configured from them.
bool Terminal::FormCreate(const QStringList &arguments)
{
    m_arguments = arguments;
    try {
        // Folders.
        QDir().mkpath(paths().commandsDir);
        lockDataFolder();
        // The history is read and checked while the window is built and the
        // PDV collects its master data; the setup takes it after the catalogue.
        history().prefetch();
        showOrderPage(OrderPage::PedidoWait);
        m_sale.resetCustomer();

        // Legacy configuration: copied over the current one, then deleted
        // (also when the copy failed).
        if (QFile::exists(paths().legacyConfig)) {
            QByteArray legacy;
            if (textfile::readBytes(paths().legacyConfig, &legacy))
                textfile::writeAtomic(paths().configFile, legacy);
            QFile::remove(paths().legacyConfig);
        }

        m_config = Config::load(paths().configFile);
        m_localNumbering = QFile::exists(paths().flagFile);

        m_tema = CarregarTema(paths().themesDir, m_config.tema);
        Q_EMIT themeChanged();
        showHomePage();

        ExecutarSetup();
        if (quitting())
            return false;

        startNewSale(SalePhase::Cancelled);
        return true;
    } catch (const QuorbitError &e) {
        reportError(e.message());
        return false;
    } catch (const std::exception &e) {
        reportError(QString::fromStdString(e.what()));
        return false;
    }
}

// The data folder is this terminal's while it runs: quorbit-backup
// --restaurar refuses to put files under it. A lock held by another live
// program (a second terminal on the same folder) is logged and the terminal
// starts all the same; a lock left by a program that ended is taken over.
void Terminal::lockDataFolder()
{
    if (m_dataLock)
        return;
    auto lock = std::make_unique<QLockFile>(terminalLockFile(paths().dataDir));
    lock->setStaleLockTime(0);  // only a lock whose program ended is stale
    if (lock->tryLock(0)) {
        // Kept in the member because a QLockFile gives up its lock when destroyed; a local one
        // would release the folder on return.
        m_dataLock = std::move(lock);
        return;
    }
    qint64 pid = 0;
    QString host, app;
    lock->getLockInfo(&pid, &host, &app);
    log().log(QStringLiteral("Aviso: a pasta de dados %1 já está em uso por outro programa (%2, processo %3).")
                  .arg(QDir::toNativeSeparators(paths().dataDir), app)
                  .arg(pid));
}

// Loads what the terminal sells with, in an order that later steps rely on: the PDV collects the
// master data first, the product lists come before the menu that is checked against their codes,
// the payment forms before their keys, and the journal is opened before the uploader is given its
// path. The screen timer starts last, so it sets off no refresh on half-loaded lists.
void Terminal::ExecutarSetup()
{
    log().log(QStringLiteral("Setup iniciado"));
    exchange().EnviarComando(Command::CollectMasterData, QString());
    log().log(QStringLiteral("Comando concluído"));
    // The PDV could not collect the master data: nothing is loaded from
    // files it may have left half collected, and the application ends.
    if (quitting())
        return;

    const QString &d = paths().dataDir;
    m_catalogue.CarregarClasses(d);
    log().log(QStringLiteral("Classes inicializadas."));
    m_catalogue.CarregarBatidos(d);
    log().log(QStringLiteral("Batidos inicializados."));
    m_catalogue.CarregarWaffles(d);
    log().log(QStringLiteral("Waffles inicializados."));
    m_catalogue.CarregarProdutos(d);
    log().log(QStringLiteral("Produtos inicializados."));
    m_catalogue.CarregarFrutas(d);
    log().log(QStringLiteral("Frutas inicializadas."));
    m_catalogue.CarregarExtras(d);
    log().log(QStringLiteral("Extras inicializados."));
    m_catalogue.CarregarExtrasBase(d);
    log().log(QStringLiteral("Extras Base inicializados."));
    m_catalogue.CarregarBatidoFrutas(d);
    log().log(QStringLiteral("Batidos Frutas inicializados."));
    m_catalogue.CarregarFormas(d);
    checkout().buildPaymentKeys();
    log().log(QStringLiteral("Formas inicializadas."));
    m_catalogue.CarregarSenhasSup(d);
    log().log(QStringLiteral("Senha SUP inicializados."));
    QList<MissingButton> missing;
    if (menu::load(d, productCodes(), &m_menu, &missing)) {
        m_menuFromFile = true;
        log().log(QStringLiteral("Cardápio inicializado: %1 botões em %2 grupos.")
                    .arg(m_menu.buttonCount())
                    .arg(m_menu.groups.size()));
        reportMissingButtons(missing);
    }
    history().CarregarHistorico();
    log().log(QStringLiteral("Historico inicializados."));
    journal().open(clock());
    // Before the two settlements, so that any events they record already nudge the uploader.
    startUploader();
    exchange().saleRecords().settleAtStartup();
    exchange().cashRecords().settleAtStartup();
    m_catalogue.CarregaClientes(d);
    log().log(QStringLiteral("Clientes inicializados."));
    m_tmrAtualizaTela.start();
}

// With a central server configured, the journal's events go to it from a
// thread of their own; a sale never waits for it.
void Terminal::startUploader()
{
    if (m_uploader || m_config.hubConexao.trimmed().isEmpty())
        return;
    QString error;
    // A server without both names stays off: with loja set and terminal blank the first error
    // applies, it is logged, and m_uploader stays null, which the other hub functions take as not
    // configured.
    if (m_config.loja.trimmed().isEmpty() || m_config.terminal.trimmed().isEmpty())
        error = QStringLiteral("faltam os nomes da loja e do terminal (loja, terminal)");
    else
        hub::checkConnectionString(m_config.hubConexao, &error);
    if (!error.isEmpty()) {
        log().log(QStringLiteral("Servidor central desligado: %1.").arg(error));
        return;
    }
    HubSettings s;
    s.connection = m_config.hubConexao;
    s.shop = m_config.loja.trimmed();
    s.terminal = m_config.terminal.trimmed();
    s.journalPath = journal().path();
    m_uploader = std::make_unique<Uploader>(s);
    // The uploader works on a thread of its own; queued connections bring its signals to this
    // object's thread, where the log and the screen are used.
    connect(m_uploader.get(), &Uploader::stateChanged, this, &Terminal::hubStateChanged, Qt::QueuedConnection);
    connect(m_uploader.get(), &Uploader::report, this, [this](const QString &textLine) { log().log(textLine); },
            Qt::QueuedConnection);
    journal().setRecordedHook([u = m_uploader.get()] { u->nudge(); });
    m_uploader->start();
    log().log(QStringLiteral("Servidor central: envio do diário ligado (loja %1, terminal %2).").arg(s.shop, s.terminal));
    const QString host = hub::unencryptedRemoteHost(s.connection);
    if (!host.isEmpty())
        log().log(QStringLiteral("Servidor central: a conexão com %1 não é criptografada; as vendas passam pela rede "
                                 "sem proteção. Use sslmode=verify-full em hubConexao.")
                      .arg(host));
}

QString Terminal::hubTlsWarning() const
{
    return m_uploader && !hub::unencryptedRemoteHost(m_config.hubConexao).isEmpty()
        ? QStringLiteral("Atenção: a conexão com o servidor central não é criptografada.")
        : QString();
}

QString Terminal::hubStatusText() const
{
    return m_uploader ? describeHubState(m_uploader->state(), clock()) : QString();
}

QMetaObject::Connection Terminal::onHubStateChanged(QObject *receiver, std::function<void()> slot)
{
    return connect(this, &Terminal::hubStateChanged, receiver, std::move(slot));
}

namespace {
// Turns a scope into the shop and terminal names to read for, where an empty name sets no limit on
// that level. With loja Centro and terminal caixa-1, Terminal gives Centro and caixa-1, Loja gives
// Centro and an empty terminal, and Todas gives both empty. The names are trimmed as in
// startUploader, so they match what the uploader was given.
hub::Scope ScopeOf(const Config &c, Terminal::HubScope e)
{
    switch (e) {
    case Terminal::HubScope::Terminal: return {c.loja.trimmed(), c.terminal.trimmed()};
    case Terminal::HubScope::Loja: return {c.loja.trimmed(), QString()};
    case Terminal::HubScope::Todas: break;
    }
    return {};
}
}  // namespace

QString Terminal::hubScopeName(HubScope scope) const
{
    return hub::describeScope(ScopeOf(m_config, scope));
}

bool Terminal::readHubSummary(hub::RangeReader &reader, HubScope scope, const QDate &de, const QDate &until)
{
    if (!m_uploader)
        return false;
    reader.read(m_config.hubConexao, QStringLiteral("quorbit resumo ") + m_config.terminal, ScopeOf(m_config, scope), de,
                until);
    return true;
}

// Reads the summary while the caller waits, unlike readHubSummary, which only starts a reading.
// The list is emptied first, so the figures of an earlier reading do not survive a refusal.
bool Terminal::hubSummary(HubScope scope, const QDate &de, const QDate &until, QList<DaySummary> *out, QString *error)
{
    out->clear();
    if (!m_uploader) {
        *error = QStringLiteral("o servidor central não está configurado");
        return false;
    }
    // A connection of its own, on this thread, for the time of the reading.
    const QString name = QStringLiteral("quorbit-resumo");
    // The reading runs only if the connection was made. Its database handle is a temporary that is
    // gone at the end of the statement, so it is no longer in use when disconnect runs, which
    // happens after a failure too.
    bool ok = hub::connect(name, m_config.hubConexao, QStringLiteral("quorbit resumo ") + m_config.terminal, error)
        && hub::rangeSummary(QSqlDatabase::database(name, false), ScopeOf(m_config, scope), de, until, out, error);
    hub::disconnect(name);
    if (!ok)
        log().log(QStringLiteral("Resumo do servidor central não lido: %1").arg(*error));
    return ok;
}

// The PDV rewrites the catalogue at every start-up and may drop a product the
// menu names: the terminal still starts and sells, without those buttons.
void Terminal::reportMissingButtons(const QList<MissingButton> &missing)
{
    if (missing.isEmpty())
        return;
    QStringList codes;
    for (const MissingButton &b : missing) {
        codes << b.code;
        log().log(QStringLiteral("Arquivo %1, linha %2: o código %3 não existe no cadastro de produtos "
                                 "(Batidos.txt, Waffles.txt); o botão fica fora da tela.")
                      .arg(menu::kFileName)
                      .arg(b.line)
                      .arg(b.code));
    }
    const QString list = codes.join(QStringLiteral(", "));
    op().notice(codes.size() == 1
                    ? QStringLiteral("O produto %1, de um botão do cardápio, não existe mais no cadastro: o botão "
                                     "ficou fora da tela. Para tirá-lo do cardápio, use \"Editar Cardápio\".")
                          .arg(list)
                    : QStringLiteral("Os produtos %1, de botões do cardápio, não existem mais no cadastro: os botões "
                                     "ficaram fora da tela. Para tirá-los do cardápio, use \"Editar Cardápio\".")
                          .arg(list));
}

void Terminal::FormShow()
{
    if (smallScreen())
        collapsePanel();
    exchange().EnviarComando(Command::ServiceStatus, QString());
    exchange().EnviarComando(Command::OrderNumber, QString());
    exchange().EnviarComando(Command::DrinkCount, QString());
    // -nf counts only as the first argument; with no arguments value(0) is an empty string and
    // does not match. The status text is cleared after the query above, so that an answer already
    // received does not stay.
    if (m_arguments.value(0) == QLatin1String("-nf")) {
        m_config.forcaOffline = true;
        m_screen.statusSefaz.clear();
        m_screen.statusSefazVisible = false;
        Q_EMIT statusChanged();
    }
}

void Terminal::AtualizarTela()
{
    order().AtualizarTela();
}

// The refresh is skipped while a notice is open and taken up again at a later tick.
void Terminal::tmrAtualizaTelaTimer()
{
    if (!op().noticeOpen())
        AtualizarTela();
}

void Terminal::refreshTotals()
{
    order().refreshTotals();
}

void Terminal::btnMenuClick()
{
    showMainPage(MainPage::Menu);
    collapsePanel();
    showOrderPage(OrderPage::PedidoLista);
    m_sale.PedidoAtual.reset();
    AtualizarTela();
}

void Terminal::btnMenuVoltarClick()
{
    showHomePage();
    showOrderPage(OrderPage::PedidoLista);
}

// The arrow flips at each tap, and olddash decides what the tap moves. From Left, the first tap
// turns it Right and expands the panel, or scrolls with 1; the next turns it back and collapses
// the panel, or scrolls with 2.
void Terminal::pOcultarMenuLateralClick()
{
    if (m_arrow == ArrowDirection::Left) {
        m_arrow = ArrowDirection::Right;
        if (m_config.olddash)
            expandPanel();
        else
            op().scrollMenuSideways(1);
    } else {
        m_arrow = ArrowDirection::Left;
        if (m_config.olddash)
            collapsePanel();
        else
            op().scrollMenuSideways(2);
    }
}

void Terminal::btnminimizarClick()
{
    exchange().EnviarComando(Command::Minimize, QString());
    op().minimize();
}

void Terminal::lblStatusSefazClick()
{
    exchange().EnviarComando(Command::ServiceStatus, QString());
}

void Terminal::btnImprimirPedidoClick()
{
    exchange().EnviarComando(Command::PrintOrder, QString());
}

// The words "de" are joined outside the format strings, where an unquoted d would be read as the
// day. Brazilian Portuguese weekday names are lower case, so the first letter is raised:
// "segunda-feira, 05" becomes "Segunda-feira, 05".
QString Terminal::ClockText(const QDateTime &when)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString s = br.toString(when, QStringLiteral("dddd, dd")) + QStringLiteral(" de ")
        + br.toString(when, QStringLiteral("MMMM")) + QStringLiteral(" de ")
        + br.toString(when, QStringLiteral("yyyy    HH:mm"));
    if (!s.isEmpty() && s[0] >= QLatin1Char('a') && s[0] <= QLatin1Char('z'))
        s[0] = s[0].toUpper();
    return s;
}

// Works per product, not per class: two drinks of class 2 give two entries, in catalogue order,
// and one with a class outside 1 to 4 gives none.
QList<ClassPrices> Terminal::PriceLabels() const
{
    QList<ClassPrices> out;
    for (const TProduto &p : m_catalogue.ListaBatidos) {
        if (p.classe >= 1 && p.classe <= 4)
            out.append({p.classe, p.precoM, p.precoG});
    }
    return out;
}

}  // namespace quorbit

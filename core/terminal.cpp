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
    : QObject(parent), paths(p), op(o), log(p.logFile)
{
    randomFn = [](int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound + 1)); };
    clock = [] { return QDateTime::currentDateTime(); };
    log = Log(paths.logFile, [this] { return clock(); });
    m_order = std::make_unique<Order>(*this);
    m_exchange = std::make_unique<Exchange>(*this);
    m_history = std::make_unique<History>(*this);
    m_checkout = std::make_unique<Checkout>(*this);
    m_customers = std::make_unique<Customers>(*this);
    m_till = std::make_unique<Till>(*this);
    // The exchange reports sale answers; checkout handles them.
    connect(m_exchange.get(), &Exchange::saleAnswered, this,
            [this](const QString &r, const QString &m) { m_checkout->TratarRespostaVenda(r, m); }, Qt::DirectConnection);
    connect(m_exchange.get(), &Exchange::lateSaleAnswered, this,
            [this](int id, const QString &r, const QString &m) { m_checkout->TratarRespostaTardia(id, r, m); },
            Qt::DirectConnection);
    m_journal = std::make_unique<Journal>(
        Journal::arquivoPadrao(paths.dataDir), [this](const QString &m) { log.log(m); },
        [this](const QString &m) { op.notice(m); });
    tmrAtualizaTela.setInterval(1000);
    connect(&tmrAtualizaTela, &QTimer::timeout, this, &Terminal::tmrAtualizaTelaTimer);
}

Terminal::~Terminal() = default;

bool Terminal::isLunabela() const
{
    return IsLunabela(TemaAtual);
}

bool Terminal::FormCreate(const QStringList &arguments)
{
    this->arguments = arguments;
    try {
        // Folders.
        QDir().mkpath(paths.commandsDir);
        showOrderPage(OrderPage::PedidoWait);
        sale.resetCustomer();

        // Legacy configuration: copied over the current one, then deleted
        // (also when the copy failed).
        if (QFile::exists(paths.legacyConfig)) {
            QByteArray legacy;
            if (textfile::readBytes(paths.legacyConfig, &legacy))
                textfile::writeAtomic(paths.configFile, legacy);
            QFile::remove(paths.legacyConfig);
        }

        config = Config::load(paths.configFile);
        localNumbering = QFile::exists(paths.flagFile);

        TemaAtual = CarregarTema(paths.themesDir, config.tema);
        showHomePage();

        ExecutarSetup();
        if (m_quitting)
            return false;

        sale.ListaPedidos = ListaDePedidos();
        sale.TotalNota = 0;
        sale.DescontoNota = 0;
        sale.AcrescimoNota = 0;
        return true;
    } catch (const QuorbitError &e) {
        log.log(e.message());
        op.notice(e.message());
        return false;
    } catch (const std::exception &e) {
        const QString m = QString::fromStdString(e.what());
        log.log(m);
        op.notice(m);
        return false;
    }
}

void Terminal::ExecutarSetup()
{
    log.log(QStringLiteral("Setup iniciado"));
    exchange().EnviarComando(100, QString());
    log.log(QStringLiteral("Comando concluído"));
    // The PDV could not collect the master data: nothing is loaded from
    // files it may have left half collected, and the application ends.
    if (m_quitting)
        return;

    const QString &d = paths.dataDir;
    catalogue.CarregarClasses(d);
    log.log(QStringLiteral("Classes inicializadas."));
    catalogue.CarregarBatidos(d);
    log.log(QStringLiteral("Batidos inicializados."));
    catalogue.CarregarWaffles(d);
    log.log(QStringLiteral("Waffles inicializados."));
    catalogue.CarregarProdutos(d);
    log.log(QStringLiteral("Produtos inicializados."));
    catalogue.CarregarFrutas(d);
    log.log(QStringLiteral("Frutas inicializadas."));
    catalogue.CarregarExtras(d);
    log.log(QStringLiteral("Extras inicializados."));
    catalogue.CarregarExtrasBase(d);
    log.log(QStringLiteral("Extras Base inicializados."));
    catalogue.CarregarBatidoFrutas(d);
    log.log(QStringLiteral("Batidos Frutas inicializados."));
    catalogue.CarregarFormas(d);
    checkout().MontarBotoesFormas();
    log.log(QStringLiteral("Formas inicializadas."));
    catalogue.CarregarSenhasSup(d);
    log.log(QStringLiteral("Senha SUP inicializados."));
    if (menu::load(d, productCodes(), &m_menu)) {
        m_menuFromFile = true;
        log.log(QStringLiteral("Cardápio inicializado: %1 botões em %2 grupos.")
                    .arg(m_menu.buttonCount())
                    .arg(m_menu.groups.size()));
    }
    history().CarregarHistorico();
    log.log(QStringLiteral("Historico inicializados."));
    journal().abrir(clock());
    exchange().registros().conciliarNaPartida();
    catalogue.CarregaClientes(d);
    log.log(QStringLiteral("Clientes inicializados."));
    tmrAtualizaTela.start();
}

void Terminal::FormShow()
{
    if (smallScreen())
        collapsePanel();
    exchange().EnviarComando(1, QString());
    exchange().EnviarComando(2, QString());
    exchange().EnviarComando(3, QString());
    if (arguments.value(0) == QLatin1String("-nf")) {
        config.forcaOffline = true;
        screen.statusSefaz.clear();
        screen.statusSefazVisible = false;
        Q_EMIT statusChanged();
    }
}

void Terminal::AtualizarTela()
{
    try {
        order().AtualizarTela();
    } catch (const QuorbitError &e) {
        log.log(QStringLiteral("Erro ao desenhar tela: ") + e.message());
    } catch (const std::exception &e) {
        log.log(QStringLiteral("Erro ao desenhar tela: ") + QString::fromStdString(e.what()));
    }
    Q_EMIT panelUpdated();
}

void Terminal::tmrAtualizaTelaTimer()
{
    if (!op.noticeOpen())
        AtualizarTela();
}

void Terminal::showMainPage(MainPage page)
{
    screen.mainPage = page;
    op.showMainPage(page);
}

void Terminal::showOrderPage(OrderPage page)
{
    screen.orderPage = page;
    op.showOrderPage(page);
}

void Terminal::showHomePage()
{
    showMainPage(isLunabela() ? MainPage::Principal : MainPage::Produtos);
}

void Terminal::collapsePanel()
{
    op.collapsePanel();
}

void Terminal::expandPanel()
{
    op.expandPanel();
}

void Terminal::quit(int code)
{
    m_quitting = true;
    m_exitCode = code;
    op.quit();
    Q_EMIT quitRequested();
}

void Terminal::refreshTotals()
{
    Order::CalcularValores(sale, config);
}

void Terminal::guarded(const std::function<void()> &action)
{
    try {
        action();
    } catch (const QuorbitError &e) {
        log.log(e.message());
        op.notice(e.message());
    } catch (const std::exception &e) {
        const QString m = QString::fromStdString(e.what());
        log.log(m);
        op.notice(m);
    }
}

void Terminal::btnMenuClick()
{
    showMainPage(MainPage::Menu);
    collapsePanel();
    showOrderPage(OrderPage::PedidoLista);
    sale.PedidoAtual.reset();
    AtualizarTela();
}

void Terminal::btnMenuVoltarClick()
{
    showHomePage();
    showOrderPage(OrderPage::PedidoLista);
}

void Terminal::pOcultarMenuLateralClick()
{
    if (arrowText == QLatin1String("<")) {
        arrowText = QStringLiteral(">");
        if (config.olddash)
            expandPanel();
        else
            op.scrollMenuSideways(1);
    } else if (arrowText == QLatin1String(">")) {
        arrowText = QStringLiteral("<");
        if (config.olddash)
            collapsePanel();
        else
            op.scrollMenuSideways(2);
    }
}

void Terminal::btnminimizarClick()
{
    exchange().EnviarComando(14, QString());
    op.minimize();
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
    QString s = br.toString(when, QStringLiteral("dddd, dd")) + QStringLiteral(" de ")
        + br.toString(when, QStringLiteral("MMMM")) + QStringLiteral(" de ")
        + br.toString(when, QStringLiteral("yyyy    HH:mm"));
    if (!s.isEmpty() && s[0] >= QLatin1Char('a') && s[0] <= QLatin1Char('z'))
        s[0] = s[0].toUpper();
    return s;
}

void Terminal::setMenu(const Menu &m)
{
    m_menu = m;
    menu::assignKeys(&m_menu);
    m_menuFromFile = true;
    Q_EMIT menuChanged();
}

QSet<QString> Terminal::productCodes() const
{
    QSet<QString> codes;
    for (const TProduto &p : catalogue.ListaBatidos)
        codes.insert(p.codigo);
    return codes;
}

QList<QPair<QString, QString>> Terminal::PriceLabels() const
{
    static const char *const labels[5][2] = {{nullptr, nullptr},
                                             {"lblMixdeFrutasValor1", "Label2"},
                                             {"Label5", "Label1"},
                                             {"Label13", "Label11"},
                                             {"Label17", "Label15"}};
    QList<QPair<QString, QString>> out;
    for (const TProduto &p : catalogue.ListaBatidos) {
        if (p.classe < 1 || p.classe > 4)
            continue;
        out.append({QLatin1String(labels[p.classe][0]), QStringLiteral("R$ ") + FormatMoney(p.precoM)});
        out.append({QLatin1String(labels[p.classe][1]), QStringLiteral("R$ ") + FormatMoney(p.precoG)});
    }
    return out;
}

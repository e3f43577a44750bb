// quorbit_screenshots <folder>: renders the main pages of the terminal in both
// layouts and at several screen sizes, and every form of the screen, to PNG
// files in <folder>. Runs on the offscreen platform; needs no PDV.

#include "ui/customerscreen/customerwindow.h"
#include "ui/shell/mainwindow.h"
#include "ui/shell/qtoperator.h"
#include "ui/kit/style.h"

#include "core/menu.h"
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "order/drinkform.h"
#include "order/order.h"
#include "checkout/discountform.h"
#include "checkout/paymentmethodform.h"
#include "customers/identify.h"
#include "customers/register.h"
#include "pdv/journal.h"
#include "pdv/waitform.h"
#include "till/cashops.h"
#include "till/stock.h"
#include "till/supervisor.h"
#include "ui/checkout/forms.h"
#include "ui/customers/forms.h"
#include "ui/till/forms.h"
#include "tests/support/modalscript.h"
#include "tests/support/screenfixture.h"
#include "tests/support/journalfixture.h"
#include "tests/support/testdata.h"
#include "tests/support/kitchenfixture.h"
#include "kitchen/kitchen.h"
#include "preparo/boardwindow.h"
#include "preparo/chime.h"
#include "preparo/preparowindow.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

using namespace quorbit;

namespace {

QString outDir;
int written = 0;

void save(QWidget *w, const QString &name)
{
    const QString path = outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (w->grab().save(path)) {
        ++written;
        qInfo("%s", qPrintable(path));
    } else {
        qWarning("could not write %s", qPrintable(path));
    }
}

// Runs fn on the next modal dialog once it has faded in.
void onFadedIn(const std::function<void(QWidget *)> &fn)
{
    ::onModal([fn](QWidget *m) { QTimer::singleShot(350, m, [m, fn] { fn(m); }); });
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A Cardapio.txt holding the built-in menu, and the products it needs.
QList<QPair<QString, QStringList>> menuFiles()
{
    QStringList batidos;
    for (const MenuGroup &g : menu::builtin().groups)
        for (const MenuButton &b : g.buttons)
            if (menu::kindOf(b.code) == MenuButtonKind::Product)
                batidos << b.code + QStringLiteral(";1;12,00;15,00");
    return {{QStringLiteral("Batidos.txt"), batidos},
            {menu::kFileName, textfile::splitLines(textfile::decode(menu::write(menu::builtin())))}};
}

struct Screen : ScreenFixture {
    Screen(const QString &theme, int width, int height, bool menuFile = false)
        : ScreenFixture({QStringLiteral("tema=") + theme, "att_waffle=1", "promo1=1", "bbtnFecharOperacoes=1"}, width,
                        height,
                        {{QStringLiteral("claro"),
                          {"lightColor=#FF2EC4B6", "mediColor=#FF263238", "darkColor=#FF11171A",
                           "backgroundColor=#FF0E1417", "logoImage="}}},
                        true, menuFile ? menuFiles() : QList<QPair<QString, QStringList>>{})
    {
        settle();
    }

    void addSampleSale()
    {
        // Each drink dialog is confirmed as it opens; extras are declined.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            if (auto *b = m->findChild<QPushButton *>(QStringLiteral("btnConfirmar")))
                b->click();
            else if (auto *n = m->findChild<QPushButton *>(QStringLiteral("btnNao")))
                n->click();
            else if (auto *ok = m->findChild<QPushButton *>(QStringLiteral("btnSim")))
                ok->click();
        });
        answer.start();
        for (const char *code : {"CSB001", "CSB002", "CSB001", "CSB023"}) {
            t->guarded([&] { t->order().AdicionarBatido(QLatin1String(code), QStringLiteral("Batido")); });
            settle();
        }
        answer.stop();
        // Open the first line in the editor, with a fruit added.
        t->guarded([&] { t->order().CarregarBatidoProc(0); });
        t->AtualizarTela();
        settle();
    }
};

void pages(Screen &s, const QString &prefix)
{
    s.t->showHomePage();
    s.t->showOrderPage(OrderPage::PedidoWait);
    settle();
    save(s.w.get(), prefix + QStringLiteral("_principal_espera"));
    s.addSampleSale();
    s.t->showOrderPage(OrderPage::PedidoLista);
    settle();
    save(s.w.get(), prefix + QStringLiteral("_principal_lista"));
    s.t->showOrderPage(OrderPage::PedidoPrincipal);
    settle();
    save(s.w.get(), prefix + QStringLiteral("_principal_editor"));
    s.t->showOrderPage(OrderPage::PedidoFrutas);
    settle();
    save(s.w.get(), prefix + QStringLiteral("_principal_frutas"));
    s.t->showOrderPage(OrderPage::PedidoExtras);
    settle();
    save(s.w.get(), prefix + QStringLiteral("_principal_extras"));
    s.t->showMainPage(MainPage::Menu);
    s.t->showOrderPage(OrderPage::PedidoLista);
    settle();
    save(s.w.get(), prefix + QStringLiteral("_menu"));
    s.t->showMainPage(MainPage::Finalizacao);
    settle();
    save(s.w.get(), prefix + QStringLiteral("_finalizacao"));
    s.t->collapsePanel();
    s.t->showHomePage();
    settle();
    save(s.w.get(), prefix + QStringLiteral("_principal_recolhido"));
    s.t->expandPanel();
}

void dialogs(Screen &s)
{
    onFadedIn([](QWidget *m) { save(m, QStringLiteral("dialogo_confirmacao")); m->findChild<QPushButton *>(QStringLiteral("btnSim"))->click(); });
    s.op.confirm(QString::fromUtf8("Deseja adicionar um extra?"));
    onFadedIn([](QWidget *m) { save(m, QStringLiteral("dialogo_aviso")); m->findChild<QPushButton *>(QStringLiteral("btnSim"))->click(); });
    s.op.notice(Notice(QString(), Money::fromCents(500)));
    {
        WaitForm wait;
        onFadedIn([&wait](QWidget *m) {
            save(m, QStringLiteral("dialogo_espera"));
            wait.setTimedOut(true);
            QTimer::singleShot(50, m, [m, &wait] {
                save(m, QStringLiteral("dialogo_espera_timeout"));
                wait.giveUp();
            });
        });
        s.op.run(wait);
    }
    const QList<QPair<QString, TProduto>> drinks = {
        {QStringLiteral("batido_classe3"), TProduto{QStringLiteral("CSB013"), 3, Money::fromCents(1200), Money::fromCents(1500), Money::fromCents(0), QStringLiteral("Açaí na Tigela")}},
        {QStringLiteral("batido_csb016"), TProduto{QStringLiteral("CSB016"), 3, Money::fromCents(1300), Money::fromCents(1600), Money::fromCents(0), QStringLiteral("Açaí Puro")}},
        {QStringLiteral("batido_csb023"), TProduto{QStringLiteral("CSB023"), 4, Money::fromCents(1500), Money::fromCents(1800), Money::fromCents(0), QStringLiteral("Milkshake de Morango")}},
        {QStringLiteral("batido_csb036"), TProduto{QStringLiteral("CSB036"), 7, Money::fromCents(1600), Money::fromCents(1900), Money::fromCents(0), QStringLiteral("Salada com Mel")}},
        {QStringLiteral("batido_classe10"), TProduto{QStringLiteral("CSB050"), 10, Money::fromCents(1800), Money::fromCents(2200), Money::fromCents(0), QStringLiteral("Tigela")}},
        {QStringLiteral("batido_classe1"), TProduto{QStringLiteral("CSB001"), 1, Money::fromCents(1200), Money::fromCents(1500), Money::fromCents(0), QStringLiteral("Mix da Casa")}},
    };
    for (const auto &[name, produto] : drinks) {
        DrinkForm d(produto);
        const QString file = QStringLiteral("dialogo_") + name;
        onFadedIn([file](QWidget *m) { save(m, file); m->findChild<QPushButton *>(QStringLiteral("btnCancelar"))->click(); });
        s.op.run(d);
    }
    {
        WaffleForm d(s.t->order(), 1);
        onFadedIn([](QWidget *m) { save(m, QStringLiteral("dialogo_waffle")); m->findChild<QPushButton *>(QStringLiteral("btnCancelar"))->click(); });
        s.op.run(d);
    }
    {
        CoffeeForm d(s.t->order());
        onFadedIn([](QWidget *m) { save(m, QStringLiteral("dialogo_cafe")); m->findChild<QPushButton *>(QStringLiteral("btnCancelar"))->click(); });
        s.op.run(d);
    }

    // The forms of checkout, the till and the customers: each is pictured and closed.
    auto shot = [](const QString &file, const std::function<void(QWidget *)> &prepare = {}) {
        onFadedIn([file, prepare](QWidget *m) {
            if (prepare)
                prepare(m);
            settle();
            save(m, file);
            if (auto *d = qobject_cast<QDialog *>(m))
                d->done(0);
        });
    };
    QWidget *parent = s.w.get();
    Terminal &t = *s.t;
    shot(QStringLiteral("dialogo_selecionar_forma"));
    {
        PaymentMethodForm f({t.catalogue().ListaFormas.value(2), t.catalogue().ListaFormas.value(3)});
        ui::execPaymentMethodForm(parent, t, f);
    }
    {
        DiscountForm d(Money::fromCents(5000), 0);
        shot(QStringLiteral("dialogo_desconto"));
        ui::execDiscountForm(parent, t, d);
    }
    {
        SupervisorForm d;
        shot(QStringLiteral("dialogo_senha_supervisor"));
        ui::execSupervisorForm(parent, t, d);
    }
    {
        CancelReceiptForm d(t);
        shot(QStringLiteral("dialogo_cancela_cupom"));
        ui::execCancelReceiptForm(parent, t, d);
    }
    {
        CashForm d(t);
        shot(QStringLiteral("dialogo_sangria_suprimento"));
        ui::execCashForm(parent, t, d);
    }
    {
        StockForm d(t.till());
        shot(QStringLiteral("dialogo_estoque"));
        ui::execStockForm(parent, t, d);
    }
    {
        IdentifyForm d(t.customers());
        shot(QStringLiteral("dialogo_identificar_cliente"), [](QWidget *m) {
            if (auto *e = m->findChild<QLineEdit *>(QStringLiteral("edtcliente")))
                e->setText(QStringLiteral("SILVA"));
        });
        ui::execIdentifyForm(parent, t, d);
    }
    {
        RegisterForm d(t.customers());
        shot(QStringLiteral("dialogo_cadastrar_cliente"));
        ui::execRegisterForm(parent, t, d);
    }
}

}  // namespace

// "Resumo do Dia" on a demo day: 140 sales from 8h to 21h, the day before
// quieter.
void summary(const QString &theme, const QString &name)
{
    Screen s(theme, 1366, 768);
    const QDate dia(2026, 1, 9);
    const QString path = Journal::defaultFile(s.data.paths().dataDir);
    s.t->journal().close();
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    FillSampleJournal(path, dia.addDays(-1), 1, 90);
    FillSampleJournal(path, dia, 1, 140);
    {
        Journal j(path, {}, {});
        JournalEvent e;
        eventOfCommand(10, QStringLiteral("100;Fundo de troco;"), QDateTime(dia, QTime(7, 50)), &e);
        j.recordEvent(e);
        eventOfCommand(9, QStringLiteral("400;Depósito;"), QDateTime(dia, QTime(15, 0)), &e);
        j.recordEvent(e);
        eventOfCommand(4, QString(), QDateTime(dia, QTime(16, 20)), &e);
        j.recordEvent(e);
    }
    s.t->setClock([dia] { return QDateTime(dia, QTime(21, 40)); });
    s.t->config().bSenhaResumo = false;
    s.t->btnMenuClick();
    settle();
    if (auto *b = s.w->findChild<QPushButton *>(QStringLiteral("btnResumoDia")))
        b->click();
    settle();
    save(s.w.get(), name);
}

// "Editar Cardápio": the bar's menu with a button chosen, then its caption
// being typed on the letter keyboard.
void menuEditor(const QString &name)
{
    Screen s(QStringLiteral("lunabela"), 1366, 768, true);
    s.t->btnMenuClick();
    settle();
    onFadedIn([](QWidget *m) {
        for (const char *k : {"btncalc1", "btncalc2", "btncalc3", "btncalc4", "btnSim"})
            if (auto *b = m->findChild<QPushButton *>(QLatin1String(k)))
                b->click();
    });
    if (auto *b = s.w->findChild<QPushButton *>(QStringLiteral("btnEditarCardapio")))
        b->click();
    settle();
    QWidget *page = s.w->findChild<QWidget *>(QStringLiteral("tabEditarCardapio"));
    if (!page)
        return;
    auto tapIn = [page](const QString &n) {
        if (auto *b = page->findChild<QPushButton *>(n))
            b->click();
        settle();
    };
    tapIn(QStringLiteral("CSB002"));
    tapIn(QStringLiteral("btnOcultarBotao"));
    tapIn(QStringLiteral("CSB013"));
    save(s.w.get(), name);
    tapIn(QStringLiteral("btnRenomearBotao"));
    if (auto *edit = page->findChild<QLineEdit *>(QStringLiteral("edtCardapioLegenda")))
        edit->setText(QStringLiteral("Açaí na Tigela com Granola"));
    tapIn(QStringLiteral("btntecla_X"));
    tapIn(QStringLiteral("btndel"));
    save(s.w.get(), name + QStringLiteral("_legenda"));
}

// The preparation screen and the order-ready board on a busy moment: ten
// open orders of every kind, from just made to late, one unit crossed off,
// and four orders ready.
void preparation()
{
    KitchenFixture f;
    const QStringList vendas[] = {
        {"CSB001;1;Mix de Frutas;G;FRUTA001 Morango|FRUTA005 Banana|FRUTA011 Manga;CSE001 Granola 2,00",
         "CSB050;8;Salgados;M;;"},
        {"CSB016;3;Vitamina da Manhã;M;FRUTA005 Banana|FRUTA019 Mamão;CSEB02 Água 0,00|CSEB09 Sem Complemento 0,00|"
         "CSEB06 Sem Açúcar 0,00"},
        {"CSB023;4;Milkshakes;G;;CSEB07 Baunilha 0,00|CSEB08 Canela 0,00|CSEB04 Açúcar 0,00",
         "CSW001;30;Waffle Tradicional;TR;;"},
        {"CSB036;7;Salada de Frutas;P;FRUTA001 Morango|FRUTA011 Manga|FRUTA015 Kiwi;CSEB10 Mel 0,00"},
        {"CSB006;2;Funcional Detox;G;FRUTA021 Couve|FRUTA025 Limão|FRUTA029 Gengibre;CSE004 Fruta extra 3,00|"
         "CSEB05 Adoçante 0,00"},
        {"CSC003;43;Cappuccino;M;;", "CSW008;30;Waffle Mix 1;M1;;", "CSB060;11;Água de Coco;X;;"},
        {"CSB021;4;Milkshakes;M;;CSEB01 Leite 0,00|CSEB14 Sorvete 0,00|CSEB04 Açúcar 0,00|CSEB11 Mais Açúcar 0,00"},
        {"CSB030;10;Açaí na Tigela;G;FRUTA005 Banana|FRUTA001 Morango|FRUTA031 Granola|FRUTA033 Leite em Pó;"},
        {"CSB002;1;Mix de Frutas;M;FRUTA041 Abacaxi|FRUTA043 Hortelã;", "CSB002;1;Mix de Frutas;M;FRUTA041 Abacaxi;"},
        {"CSB053;19;Vitaminas;G;FRUTA045 Abacate;CSEB01 Leite 0,00|CSEB10 Mel 0,00"},
    };
    const char *clientes[] = {"Mariana Souza", "", "Delivery", "Pedro", "", "Luiza Alves", "", "Rafael", "", "Bia"};
    const int idades[] = {460, 400, 290, 250, 200, 150, 95, 60, 25, 5};
    for (int i = 0; i < 10; ++i) {
        const QString c = QString::fromUtf8(clientes[i]);
        f.record(f.sale(231 + i, idades[i], vendas[i], c == QLatin1String("Delivery") ? QStringLiteral("Carla") : c,
                        c == QLatin1String("Delivery")));
    }
    for (int i = 0; i < 4; ++i)
        f.record(f.sale(227 + i, 600 - i * 20, {"CSB001;1;Mix de Frutas;M;;"}));
    Kitchen k(f.dataDir(), {}, [&f] { return f.now; });
    k.start();
    for (int i = 0; i < 4; ++i)
        k.markReady(k.cards().first().order.key);
    k.toggleUnit(k.cards().at(2).order.key, 0);
    for (const auto &[w, h] : QList<QPair<int, int>>{{1366, 768}, {1920, 1080}}) {
        preparo::PreparoWindow tela(k);
        tela.resize(w, h);
        tela.show();
        settle();
        save(&tela, QStringLiteral("preparo_%1x%2").arg(w).arg(h));
        if (w == 1366) {
            QTest::keyClick(&tela, Qt::Key_3);
            settle();
            save(&tela, QStringLiteral("preparo_%1x%2_escolhido").arg(w).arg(h));
            QTest::keyClick(&tela, Qt::Key_Escape);
            tela.findChild<QPushButton *>(QStringLiteral("btnUltimosProntos"))->click();
            settle();
            if (auto *lista = tela.findChild<QWidget *>(QStringLiteral("frmUltimosProntos")))
                save(lista, QStringLiteral("preparo_ultimos_prontos"));
        }
    }
    preparo::Chime chime;
    preparo::BoardWindow painel(k, chime);
    painel.resize(1366, 768);
    painel.show();
    settle();
    save(&painel, QStringLiteral("painel_1366x768"));
}

// The customer's screen (on a second screen of 1024 x 600): welcome, the order in checkout, and a Pix payment's code;
// then the operator's "QR Pix".
void customerScreen()
{
    ScreenFixture s({"tema=lunabela", "telaCliente=1", "chavePix=pix.demo@example.com", "nomePix=Quorbit Sucos Demo",
                     "cidadePix=São Paulo"},
                    1366, 768, {}, true, {{QStringLiteral("Formas.txt"), {"Dinheiro;0", "Cartão Débito;3", "Pix;10"}}});
    TfrmCliente *c = s.w->customerWindow();
    if (!s.started || !c)
        return;
    c->resize(1024, 600);
    settle();
    save(c, QStringLiteral("cliente_1024x600_boas_vindas"));
    // Two drinks, answered as they open; extras declined.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible())
            return;
        if (auto *g = m->findChild<QPushButton *>(QStringLiteral("CGrande")))
            g->click();
        if (auto *b = m->findChild<QPushButton *>(QStringLiteral("btnConfirmar")))
            b->click();
        else if (auto *n = m->findChild<QPushButton *>(QStringLiteral("btnNao")))
            n->click();
    });
    answer.start();
    for (const char *code : {"CSB001", "CSB001", "CSB023"}) {
        s.t->guarded([&] { s.t->order().AdicionarBatido(QLatin1String(code), QStringLiteral("Batido")); });
        settle();
    }
    answer.stop();
    auto tap = [&](const char *name) {
        if (auto *b = s.w->findChild<QPushButton *>(QLatin1String(name)))
            b->click();
        settle();
    };
    for (const char *k : {"btnFinalizarNotaAux", "btncalc2", "btncalc0", "btnforma_1", "btncalc1", "btncalc5"})
        tap(k);
    save(c, QStringLiteral("cliente_1024x600_pedido"));
    for (const char *k : {"btncalccl", "btncalccomp", "btnforma_11"})
        tap(k);
    save(c, QStringLiteral("cliente_1024x600_pix"));
    tap("btnQrPix");
    save(s.w.get(), QStringLiteral("lunabela_1366x768_qr_pix"));
}

int main(int argc, char **argv)
{
    // The offscreen platform's screen and a second one beside it, where the
    // customer's window goes (it never covers the operator's).
    const QString screens =
        QDir::temp().filePath(QStringLiteral("quorbit-screenshots-%1.json").arg(QCoreApplication::applicationPid()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QFile f(screens);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(R"({"screens": [
                {"name": "operador", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                {"name": "cliente", "x": 800, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
            ]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    }
    QApplication app(argc, argv);
    QFile::remove(screens);  // read when the platform started
    QApplication::setFont(ui::antipasto(12, false));
    if (argc < 2) {
        qWarning("usage: quorbit_screenshots <folder>");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);

    const QList<QPair<int, int>> sizes = {{1366, 768}, {1920, 1080}, {1280, 800}, {1416, 788}};
    for (const auto &[w, h] : sizes) {
        Screen s(QStringLiteral("lunabela"), w, h);
        pages(s, QStringLiteral("lunabela_%1x%2").arg(w).arg(h));
        if (w == 1366)
            dialogs(s);
    }
    {
        Screen s(QStringLiteral("claro"), 1366, 768);
        pages(s, QStringLiteral("reduzido_1366x768"));
    }
    // The reduced layout with the bar's menu from Cardapio.txt.
    for (const auto &[w, h] : sizes) {
        Screen s(QStringLiteral("claro"), w, h, true);
        s.t->showHomePage();
        settle();
        save(s.w.get(), QStringLiteral("reduzido_%1x%2_cardapio").arg(w).arg(h));
    }
    summary(QStringLiteral("lunabela"), QStringLiteral("lunabela_1366x768_resumo"));
    summary(QStringLiteral("claro"), QStringLiteral("reduzido_1366x768_resumo"));
    menuEditor(QStringLiteral("lunabela_1366x768_editar_cardapio"));
    qputenv("QUORBIT_SEM_SOM", "1");
    preparation();
    customerScreen();
    qInfo("%d images written to %s", written, qPrintable(outDir));
    return written > 0 ? 0 : 1;
}

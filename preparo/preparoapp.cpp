/*
 * Starts the preparation program: it answers a help request without a screen, then sets up fonts,
 * works out the data folder, loads the settings and starts one Kitchen that feeds the windows
 * asked for. The windows and the auto-ready timer work on that Kitchen by reference, and its
 * reports go to the log. These objects live on the stack of runApplication, so their order of
 * declaration matters: the log outlives the Kitchen, and the Kitchen outlives the windows. The
 * service is told ready from the event loop, and stopping when the application quits.
 */
#include "preparo/preparoapp.h"
#include "central/hub.h"
#include "core/config.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/servicenotify.h"
#include "kitchen/hubsource.h"
#include "kitchen/kitchen.h"
#include "preparo/boardwindow.h"
#include "preparo/chime.h"
#include "preparo/look.h"
#include "preparo/preparowindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

namespace quorbit::preparo {

namespace {

// Reads the steady clock, which does not step back when the system time is set. Its zero point is
// arbitrary, so a value is only good for differences against the same clock.
qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

namespace {

// The command line options, kept together so that the help pass and the real run describe the same
// set. The constructor body runs after every member is initialised, so the options can be handed
// to the parser there.
struct Arguments {
    QCommandLineParser p;
    const QCommandLineOption data{QStringLiteral("data"),
                                  QStringLiteral("Pasta de dados (padrão: quorbit_module ao lado do programa)."),
                                  QStringLiteral("pasta")};
    const QCommandLineOption boardOnly{QStringLiteral("painel"),
                                    QStringLiteral("Mostra só o painel de pedidos prontos.")};
    const QCommandLineOption both{QStringLiteral("ambos"),
                                   QStringLiteral("Mostra a tela de preparo e o painel (na segunda tela, se houver).")};
    const QCommandLineOption fullScreen{QStringLiteral("tela-cheia"), QStringLiteral("Janelas em tela cheia.")};
    const QCommandLineOption measure{QStringLiteral("medir"),
                                   QStringLiteral("Escreve \"PINTADO <pedido> <ns>\" quando um cartão é desenhado.")};
    const QCommandLineOption autoReady{QStringLiteral("auto-pronto"),
                                        QStringLiteral("Marca o pedido mais antigo como pronto a cada <ms> (testes)."),
                                        QStringLiteral("ms")};
    Arguments()
    {
        p.setApplicationDescription(QStringLiteral("Tela de preparo e painel de pedidos prontos."));
        p.addHelpOption();
        p.addOptions({data, boardOnly, both, fullScreen, measure, autoReady});
    }
};

}  // namespace

int runApplication(int argc, char **argv)
{
    // Help needs no screen: it is answered before the windowing system is
    // reached, and the program ends there.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-h" || a == "--help" || a == "-?" || a == "--help-all") {
            QCoreApplication core(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("quorbit-preparo"));
            Arguments help;
            help.p.process(core);  // prints the help and ends the program
            return 0;
        }
    }
    chooseScreenFontEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorbit-preparo"));
    // The faces the Windows installer puts beside the programs.
    const QDir fonts(QApplication::applicationDirPath() + QStringLiteral("/fonts"));
    // A missing or empty fonts folder gives an empty list, and the loop does nothing.
    for (const QString &name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
    QApplication::setFont(terminalFont(QApplication::font()));

    Arguments args;
    QCommandLineParser &p = args.p;
    const QCommandLineOption &data = args.data, &boardOnly = args.boardOnly, &both = args.both,
                             &fullScreen = args.fullScreen, &measure = args.measure, &autoReady = args.autoReady;
    p.process(app);

    const QString installed = installedDataDir(QCoreApplication::applicationDirPath());
    // An explicit folder wins, then the installed one, then quorbit_module beside the program.
    QString folder = p.isSet(data)           ? p.value(data)
                     : !installed.isEmpty() ? installed
                                            : QCoreApplication::applicationDirPath() + QStringLiteral("/quorbit_module");
    // Later lines append file names directly, so the path is made absolute and ends in a slash.
    // Given /srv/dados, the folder becomes /srv/dados/, the settings are read from
    // /srv/dados/QuorbitConfig.ini and the log resolves to /srv/logQuorbitModule.txt.
    folder = QDir::fromNativeSeparators(QDir(folder).absolutePath());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    // The service manager hears from the event loop; ready once the windows are up.
    ServiceNotifier service;
    service.start();

    const Config cfg = Config::load(folder + QStringLiteral("QuorbitConfig.ini"));
    KitchenSettings s;
    s.preparoAlerta = cfg.preparoAlerta;
    s.preparoAtraso = cfg.preparoAtraso;
    s.painelPronto = cfg.painelPronto;
    // Problems and recoveries go to the terminal's log, beside the data folder.
    const Log log(QDir::cleanPath(folder + QStringLiteral("..")) + QStringLiteral("/logQuorbitModule.txt"));
    // With a central server configured, the orders of every counter of the
    // shop come from it; otherwise from the journal of the terminal beside.
    if (!cfg.hubConexao.trimmed().isEmpty()) {
        log.log(QStringLiteral("Preparo: pedidos da loja %1 lidos do servidor central.").arg(cfg.loja.trimmed()));
        const QString host = hub::unencryptedRemoteHost(cfg.hubConexao);
        if (!host.isEmpty())
            log.log(QStringLiteral("Preparo: a conexão com o servidor central %1 não é criptografada. "
                                   "Use sslmode=verify-full em hubConexao.")
                        .arg(host));
    }
    Kitchen kitchen(folder, s, orderSourceFor(folder, cfg.hubConexao, cfg.loja));
    // Set before start, so problems met while starting can be logged too. The lambda holds the log
    // by reference, which its earlier declaration keeps alive.
    kitchen.setReport([&log](const QString &textLine) { log.log(textLine); });
    kitchen.start();

    Chime chime;
    std::unique_ptr<PreparoWindow> prepWindow;
    std::unique_ptr<BoardWindow> board;
    auto place = [&](QWidget *w, int screenIndex, QSize size) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        // Index 0, or a screen that is not there, leaves the position to the window system. The
        // move comes before showing, so that a full-screen window fills the screen it was moved
        // to.
        if (screenIndex < screens.size() && screenIndex > 0)
            w->move(screens[screenIndex]->geometry().topLeft());
        w->resize(size);
        if (p.isSet(fullScreen))
            w->showFullScreen();
        else
            w->show();
    };
    // With neither option only the preparation screen opens, with --painel only the board, and
    // with --ambos both, even if --painel is given too.
    if (!p.isSet(boardOnly) || p.isSet(both)) {
        prepWindow = std::make_unique<PreparoWindow>(kitchen);
        if (p.isSet(measure))
            QObject::connect(prepWindow.get(), &PreparoWindow::cardPainted, [](int number) {
                std::printf("PINTADO %d %lld\n", number, static_cast<long long>(steadyNanoseconds()));
                // Standard output is buffered when it goes to a pipe; without the flush a program
                // timing the lines would get them late.
                std::fflush(stdout);
            });
        place(prepWindow.get(), 0, QSize(1280, 720));
    }
    if (p.isSet(boardOnly) || p.isSet(both)) {
        board = std::make_unique<BoardWindow>(kitchen, chime);
#ifndef QUORBIT_HAS_MULTIMEDIA
        log.log(QStringLiteral("Painel de prontos sem som: esta versão foi feita sem o Qt Multimedia."));
#endif
        place(board.get(), p.isSet(both) ? 1 : 0, QSize(1024, 640));
    }

    QTimer autoReadyTimer;
    if (p.isSet(autoReady)) {
        // Never under 10 ms: text that is not a number converts to 0 and also becomes 10.
        autoReadyTimer.setInterval(std::max(10, p.value(autoReady).toInt()));
        QObject::connect(&autoReadyTimer, &QTimer::timeout, &kitchen, [&kitchen] {
            const QList<KitchenCard> c = kitchen.cards();
            if (!c.isEmpty())
                kitchen.markReady(c.first().order.key);
        });
        autoReadyTimer.start();
    }
    // A zero timer fires only once exec runs, after the windows above were shown.
    QTimer::singleShot(0, &service, [&service] { service.ready(QStringLiteral("Tela de preparo")); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &service, &ServiceNotifier::stopping);
    return app.exec();
}

}  // namespace quorbit::preparo

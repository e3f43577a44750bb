#include "ui/shell/app.h"
#include "ui/shell/mainwindow.h"
#include "ui/shell/qtoperator.h"
#include "ui/kit/style.h"

#include "core/config.h"
#include "core/paths.h"
#include "core/servicenotify.h"
#include "core/theme.h"
#include "terminal/terminal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QTimer>

namespace quorbit {

QString dataDirFromArguments(QStringList *arguments)
{
    QString folder = qEnvironmentVariable("QUORBIT_DATA");
    for (int i = 0; i < arguments->size();) {
        const QString &a = arguments->at(i);
        if (a == QLatin1String("--data") && i + 1 < arguments->size()) {
            folder = arguments->at(i + 1);
            arguments->remove(i, 2);
        } else if (a.startsWith(QLatin1String("--data="))) {
            folder = a.mid(7);
            arguments->remove(i);
        } else {
            ++i;
        }
    }
    return folder;
}

namespace {

// The paths of a data folder named directly: its parent takes the place of
// the executable's folder (the log goes there), whatever the folder is called.
Paths pathsOfDataDir(const QString &dataDir)
{
    const QString folder = QDir::cleanPath(QDir(QDir::fromNativeSeparators(dataDir)).absolutePath());
    Paths p = Paths::fromBase(QFileInfo(folder).path());
    const QString before = p.dataDir;
    p.dataDir = folder + QLatin1Char('/');
    for (QString *f : {&p.commandsDir, &p.configFile, &p.styleFile, &p.themesDir})
        f->replace(0, before.size(), p.dataDir);
    return p;
}

}  // namespace

QString startUpStyleSheet(const Paths &paths)
{
    try {
        const Config config = Config::load(paths.configFile);
        return ui::styleSheetFor(paths.styleFile, CarregarTema(paths.themesDir, config.tema));
    } catch (const std::exception &) {
        // Start-up reads the theme again and stops with a notice naming the
        // file and the line.
        return ui::builtinStyleSheet(TTheme{});
    }
}

bool startUp(Terminal &terminal, TfrmQuorbit &window, const QStringList &args,
             const std::function<void()> &showWindow, bool drawMainPage)
{
    bool shown = false;
    auto show = [&] {
        if (!shown) {
            shown = true;
            showWindow();
        }
    };
    // The window applies the theme first (it connected before), then shows.
    const QMetaObject::Connection themed = QObject::connect(&terminal, &Terminal::themeChanged, &window, show);
    const bool ok = terminal.FormCreate(args);
    QObject::disconnect(themed);
    show();
    if (!ok || terminal.quitting())
        return false;
    window.firstShow();  // the theme is on since start-up read it
    if (drawMainPage) {
        terminal.FormShow();
        terminal.AtualizarTela();
    }
    return true;
}

int runApplication(int argc, char **argv, const AppOptions &options)
{
    chooseScreenFontEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorbit Module"));
    ui::addFontsOf(QApplication::applicationDirPath() + QStringLiteral("/fonts"));
    QFont font = ui::antipasto(12, false);
    QApplication::setFont(font);

    QStringList args = QApplication::arguments();
    args.removeFirst();
    QString dataDir = options.baseDir.isEmpty() ? dataDirFromArguments(&args) : QString();
    if (dataDir.isEmpty() && options.baseDir.isEmpty())
        dataDir = installedDataDir(QApplication::applicationDirPath());
    const Paths paths = !dataDir.isEmpty() ? pathsOfDataDir(dataDir)
                        : Paths::fromBase(options.baseDir.isEmpty() ? QApplication::applicationDirPath()
                                                                     : options.baseDir);
    // The service manager hears from the event loop while start-up runs (it
    // may wait on the PDV), and that the terminal is ready once it sells.
    // The style sheet of the configured theme, before any widget is built:
    // the window is styled once. Start-up reads the theme again and changes
    // the sheet only if it differs (the legacy configuration it copies over
    // the current one).
#ifdef Q_OS_WIN
    // One terminal per data folder: a second one (the Start menu while the
    // one started with Windows runs) would send the PDV every command twice.
    // Linux leaves this to the kiosk's service. The lock of a terminal that
    // died is taken over.
    QLockFile instance(paths.dataDir + QStringLiteral("quorbit.lock"));
    instance.setStaleLockTime(0);  // only the lock of a terminal that ended is stale
    if (!instance.tryLock(0)) {
        QMessageBox::information(nullptr, QStringLiteral("Quorbit"), QStringLiteral("O terminal já está aberto."));
        return 0;
    }
#endif
    app.setStyleSheet(startUpStyleSheet(paths));
    ServiceNotifier service;
    service.start();
    QtOperator op;
    Terminal terminal(paths, op);
    op.setTerminal(&terminal);
    TfrmQuorbit window(terminal);
    op.setWindow(&window);
    window.setKeepFullScreen(true);
    QObject::connect(&terminal, &Terminal::quitRequested, &app,
                     [&terminal] { QCoreApplication::exit(terminal.exitCode()); });

    if (!options.baseDir.isEmpty())
        args.clear();
    // A start-up that stopped ends here, after its notices.
    if (!startUp(terminal, window, args, [&window] { window.showFullScreen(); }))
        return terminal.exitCode() != 0 ? terminal.exitCode() : 1;
    QTimer::singleShot(0, &service, [&service] { service.ready(QStringLiteral("Tela principal")); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &service, &ServiceNotifier::stopping);
    if (options.exitWhenReady) {
        QCoreApplication::processEvents();
        return 0;
    }
    return app.exec();
}

}  // namespace quorbit

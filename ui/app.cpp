#include "ui/app.h"
#include "ui/mainwindow.h"
#include "ui/qtoperator.h"
#include "ui/style.h"

#include "core/paths.h"
#include "terminal/terminal.h"

#include <QApplication>
#include <QDir>

namespace quorbit {
int runApplication(int argc, char **argv, const AppOptions &options)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorbit Module"));
    QFont font = ui::antipasto(12, false);
    QApplication::setFont(font);
    app.setStyleSheet(ui::builtinStyleSheet(TTheme{}));

    const Paths paths = Paths::fromBase(options.baseDir.isEmpty() ? QApplication::applicationDirPath()
                                                                   : options.baseDir);
    QtOperator op;
    Terminal terminal(paths, op);
    op.setTerminal(&terminal);
    TfrmQuorbit window(terminal);
    op.setWindow(&window);
    window.setKeepFullScreen(true);
    QObject::connect(&terminal, &Terminal::quitRequested, &app,
                     [&terminal] { QCoreApplication::exit(terminal.exitCode()); });

    // The window is on screen (behind the waiting dialog) while start-up talks to the PDV.
    window.showFullScreen();
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (!options.baseDir.isEmpty())
        args.clear();
    // A start-up that stopped (a bad file, the PDV unable to collect the
    // master data) ends here, after its notices, and never sells.
    if (!terminal.FormCreate(args) || terminal.quitting())
        return terminal.exitCode() != 0 ? terminal.exitCode() : 1;
    window.firstShow();
    terminal.FormShow();
    terminal.AtualizarTela();
    if (options.exitWhenReady) {
        QCoreApplication::processEvents();
        return 0;
    }
    return app.exec();
}
}  // namespace quorbit

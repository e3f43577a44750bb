#pragma once
// The real main window over the test terminal's data folder, offscreen, in
// test mode: used by the screen tests, the screen benchmarks and the
// screenshot tool. The folder and the terminal are built as for the logic's
// tests (terminalfixture.h), with the real operator in place of the scripted one.
// Header-only: it needs the widgets, which the logic's tests do not link.

#include "tests/support/terminalfixture.h"
#include "ui/shell/app.h"
#include "ui/shell/mainwindow.h"
#include "ui/shell/qtoperator.h"

#include <QStringList>
#include <memory>

namespace quorbit {

struct ScreenFixture : BasicTerminalFixture<QtOperator> {
    std::unique_ptr<TfrmQuorbit> w;
    bool started = false;

    // config: extra [CONFIG] lines ("tema=lunabela", test mode and no blur are
    // set unless given); themeFiles: name -> lines of Temas/<name>.fmt;
    // dataFiles: file of the data folder -> its lines, over the defaults.
    ScreenFixture(const QStringList &config, int width, int height,
                  const QList<QPair<QString, QStringList>> &themeFiles = {}, bool showFully = true,
                  const QList<QPair<QString, QStringList>> &dataFiles = {})
        : BasicTerminalFixture(setup(config, themeFiles, dataFiles))
    {
        op.setScreenWidthOverride(width);
        op.onQuit = [] {};
        makeTerminal();
        op.setTerminal(t.get());
        w = std::make_unique<TfrmQuorbit>(*t);
        w->setAnimationsEnabled(false);
        op.setWindow(w.get());
        w->resize(width, height);
        started = quorbit::startUp(*t, *w, {}, [this] { w->show(); }, showFully);
    }
    ~ScreenFixture()
    {
        w.reset();  // the window before the terminal it shows
        t.reset();
    }

private:
    static TerminalSetup setup(const QStringList &config, const QList<QPair<QString, QStringList>> &themeFiles,
                               const QList<QPair<QString, QStringList>> &dataFiles)
    {
        // The configuration reader keeps a key's first value: the lines given
        // come first, so they win over these defaults.
        TerminalSetup s{config + QStringList{QStringLiteral("modoTeste=1"), QStringLiteral("ativaBlur=0")}, dataFiles};
        for (const auto &[name, lines] : themeFiles)
            s.files.append({QStringLiteral("Temas/%1.fmt").arg(name), lines});
        return s;
    }
};

}  // namespace quorbit

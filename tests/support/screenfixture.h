#pragma once
// The real main window over a temporary data folder, offscreen, in test mode:
// used by the screen tests, the screen benchmarks and the screenshot tool.
// Header-only: it needs the widgets, which the logic's test support does not link.

#include "terminal/terminal.h"
#include "tests/support/testdata.h"
#include "ui/mainwindow.h"
#include "ui/qtoperator.h"

#include <QStringList>
#include <memory>

struct ScreenFixture {
    TestDataDir data;
    QtOperator op;
    std::unique_ptr<Terminal> t;
    std::unique_ptr<TfrmQuorbit> w;
    bool started = false;

    // config: extra [CONFIG] lines ("tema=lunabela", test mode and no blur are
    // set unless given); themeFiles: name -> lines of Temas/<name>.fmt;
    // dataFiles: file of the data folder -> its lines, over the defaults.
    ScreenFixture(const QStringList &config, int width, int height,
                  const QList<QPair<QString, QStringList>> &themeFiles = {}, bool showFully = true,
                  const QList<QPair<QString, QStringList>> &dataFiles = {})
    {
        data.writeDefaults();
        for (const auto &[name, lines] : dataFiles)
            data.write(name, lines);
        QStringList cfg = {QStringLiteral("modoTeste=1"), QStringLiteral("ativaBlur=0")};
        cfg += config;
        if (!config.join(QLatin1Char(' ')).contains(QLatin1String("tema=")))
            cfg << QStringLiteral("tema=lunabela");
        data.writeConfig(cfg);
        for (const auto &[name, lines] : themeFiles)
            data.write(QStringLiteral("Temas/%1.fmt").arg(name), lines);
        op.setScreenWidthOverride(width);
        op.onQuit = [] {};
        t = std::make_unique<Terminal>(data.paths(), op);
        op.setTerminal(t.get());
        w = std::make_unique<TfrmQuorbit>(*t);
        w->setAnimationsEnabled(false);
        op.setWindow(w.get());
        w->resize(width, height);
        w->show();
        started = t->FormCreate({});
        if (started) {
            w->applyTheme();
            w->firstShow();
            if (showFully) {
                t->FormShow();
                t->AtualizarTela();
            }
        }
    }
};

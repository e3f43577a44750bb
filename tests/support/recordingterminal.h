#pragma once
// A terminal over the default catalogue (stock products, supervisor digests
// and customers loaded) whose till and customer commands are recorded
// instead of sent to a PDV.

#include "terminal/terminal.h"
#include "customers/customers.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"
#include "till/till.h"

#include <QList>
#include <QPair>
#include <memory>

using Sent = QList<QPair<int, QString>>;

struct RecordingTerminal {
    TestDataDir data;
    ScriptedOperator op;
    std::unique_ptr<Terminal> t;
    Sent sent;

    RecordingTerminal()
    {
        data.writeDefaults();
        t = std::make_unique<Terminal>(data.paths(), op);
        t->catalogue().CarregarProdutos(data.paths().dataDir);
        t->catalogue().CarregarSenhasSup(data.paths().dataDir);
        t->catalogue().CarregaClientes(data.paths().dataDir);
        auto record = [this](int tipo, const QString &texto) { sent.append({tipo, texto}); };
        t->till().sendCommand = record;
        t->customers().sendCommand = record;
    }
    Till &till() { return t->till(); }
};

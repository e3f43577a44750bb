#pragma once
// Helpers of the exchange tests: a terminal on a temporary data folder, an
// in-test PDV that writes answer files, and the log read back.

#include "terminal/terminal.h"
#include "core/textfile.h"
#include "pdv/exchange.h"
#include "pdv/waitdialog.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

struct Answer {
    QString tipo;  // empty: the command's own type
    QString resposta = QStringLiteral("OK");
    QString mensagem;
};

inline QByteArray answerXml(const QString &tipo, const QString &resposta, const QString &mensagem)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUORBIT>\n  <tipo>%1</tipo>\n"
                          "  <resposta>%2</resposta>\n  <mensagem>%3</mensagem>\n</QUORBIT>\n")
        .arg(tipo.toHtmlEscaped(), resposta.toHtmlEscaped(), mensagem.toHtmlEscaped())
        .toUtf8();
}

inline void writeAnswer(const Paths &p, int id, const QString &tipo, const QString &resposta,
                        const QString &mensagem)
{
    textfile::writeAtomic(p.command(QStringLiteral("RESPOSTA%1.xml").arg(id)), answerXml(tipo, resposta, mensagem));
}

// Runs the waiting dialog like the scripted operator's default does.
inline void waitUntilClosed(ScriptedOperator &op, WaitDialog &d)
{
    if (d.isClosed())
        return;
    QEventLoop loop;
    QObject::connect(&d, &WaitDialog::closeRequested, &loop, &QEventLoop::quit);
    QObject::connect(&d, &WaitDialog::giveUpChosen, &loop, &QEventLoop::quit);
    QObject::connect(&d, &WaitDialog::timedOutChanged, &loop, [&op, &d](bool timedOut) {
        if (!timedOut)
            return;
        if (op.onWaitTimedOut && op.onWaitTimedOut(d))
            d.keepWaiting();
        else
            d.giveUp();
    });
    loop.exec();
}

// The PDV of the tests: every few milliseconds it answers each pending command
// it has not answered yet, as `answer` says (nullopt: stays silent).
class TestPeer : public QObject {
public:
    using Fn = std::function<std::optional<Answer>(const TComandoQuorbit &)>;
    TestPeer(Terminal &term, Fn fn) : t(term), answer(std::move(fn))
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { poll(); });
        timer.start();
    }
    void poll()
    {
        for (const TComandoQuorbit &c : t.exchange().ListaComandos()) {
            if (done.contains(c.id))
                continue;
            done.insert(c.id);
            if (auto a = answer(c))
                writeAnswer(t.paths(), c.id, a->tipo.isEmpty() ? QString::number(c.nr) : a->tipo, a->resposta,
                            a->mensagem);
        }
    }
    Terminal &t;
    Fn answer;
    QTimer timer;
    QSet<int> done;
};

// A terminal on a temporary data folder with its catalogue loaded, without
// running the start-up.
struct TerminalFixture {
    TestDataDir data;
    ScriptedOperator op;
    std::unique_ptr<Terminal> t;

    TerminalFixture()
    {
        data.writeDefaults();
        t = std::make_unique<Terminal>(data.paths(), op);
        QDir().mkpath(t->paths().commandsDir);
        const QString d = t->paths().dataDir;
        t->catalogue().CarregarClasses(d);
        t->catalogue().CarregarBatidos(d);
        t->catalogue().CarregarFrutas(d);
        t->catalogue().CarregarExtras(d);
        t->catalogue().CarregarFormas(d);
    }
    Exchange &ex() { return t->exchange(); }
    QString answerPath(int id) const { return t->paths().command(QStringLiteral("RESPOSTA%1.xml").arg(id)); }

    // The log's entries, without their time stamps; an entry of several lines
    // keeps its line breaks as "\n".
    QStringList logEntries() const
    {
        QByteArray bytes;
        textfile::readBytes(t->paths().logFile, &bytes);
        const QString text = textfile::decode(bytes);
        static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\] : "),
                                              QRegularExpression::MultilineOption);
        QStringList out;
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (const QString &line : lines) {
            const auto m = stamp.match(line);
            if (m.hasMatch())
                out.append(line.mid(m.capturedLength()));
            else if (!out.isEmpty() && !line.isEmpty())
                out.last() += QLatin1Char('\n') + line;
        }
        return out;
    }
};

/*
 * Plays the PDV's side of the file exchange for tests. A short timer and a folder watcher both
 * lead to the same poll, which takes commands from the terminal's in-memory list, notes each id
 * once, chooses a reply and writes it as an answer file in the commands folder. A test can prepare
 * replies beforehand, or hold one back and answer by hand later. The record of seen ids is what
 * keeps the two triggers from answering a command twice.
 */
#include "tests/support/pdvstandin.h"

#include "terminal/terminal.h"
#include "core/textfile.h"
#include "pdv/exchange.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

namespace quorbit {

PdvStandIn::PdvStandIn(Terminal &t)
{
    setTerminal(t);
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &PdvStandIn::poll);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &PdvStandIn::poll);
    m_timer.start();
}

void PdvStandIn::setTerminal(Terminal &t)
{
    m_t = &t;
    if (!m_dir.isEmpty())
        m_watcher.removePath(m_dir);
    m_dir = t.paths().commandsDir;
    QDir().mkpath(m_dir);
    // The folder has to exist by now, as the watcher can't add a path that is missing.
    m_watcher.addPath(QDir::cleanPath(m_dir));
}

QString PdvStandIn::key(int tipo, const QString *texto)
{
    return texto ? QString::number(tipo) + QLatin1Char(' ') + *texto : QString::number(tipo);
}

PdvReply PdvStandIn::replyFor(const PdvCommand &c)
{
    // Queued replies come first, the one for the exact text before the one for the type alone, and
    // each is used up once. A standing reply repeats, and a rule, when set, replaces all the
    // defaults below it.
    for (const QString &k : {key(c.tipo, &c.texto), key(c.tipo, nullptr)}) {
        auto it = m_queued.find(k);
        if (it != m_queued.end() && !it->isEmpty())
            return it->takeFirst();
    }
    if (m_standing.contains(c.tipo))
        return m_standing.value(c.tipo);
    if (rule)
        return rule(c);
    if (c.tipo == 2)
        return PdvReply::ok(QString::number(m_t->counters().NumeroPedido));
    if (c.tipo == 3)
        return PdvReply::ok(QString::number(m_t->counters().QtdBatidos));
    return PdvReply::ok();
}

void PdvStandIn::poll()
{
    if (!m_t)
        return;
    // A copy: a handler run from here may send or settle commands.
    const QList<TComandoQuorbit> pending = m_t->exchange().ListaComandos();
    for (const TComandoQuorbit &tc : pending) {
        if (m_seen.contains(tc.id))
            continue;
        // Marked before the handler runs, so a poll entered again from inside it skips this
        // command.
        m_seen.insert(tc.id);
        const PdvCommand c{tc.id, tc.nr, tc.texto};
        received.append(c);
        if (onCommand)
            onCommand(c);
        const PdvReply r = replyFor(c);
        // The command stays marked as seen, so only a call to answer can reply to it later.
        if (r.never)
            continue;
        const QString tipo = r.tipo.isEmpty() ? QString::number(c.tipo) : r.tipo;
        if (r.afterMs <= 0)
            write(c.id, tipo, r);
        else
            QTimer::singleShot(r.afterMs, this, [this, id = c.id, tipo, r] { write(id, tipo, r); });
    }
}

void PdvStandIn::answer(int id, const PdvReply &r)
{
    // Looks among the pending and the given-up commands, then among those received, so a late
    // answer still gets its command's type.
    int tipo = -1;
    if (m_t) {
        for (const QList<TComandoQuorbit> *l : {&m_t->exchange().ListaComandos(), &m_t->exchange().givenUp()})
            for (const TComandoQuorbit &c : *l)
                if (c.id == id)
                    tipo = c.nr;
    }
    for (const PdvCommand &c : received)
        if (tipo < 0 && c.id == id)
            tipo = c.tipo;
    if (tipo < 0 && r.tipo.isEmpty())
        qWarning("PdvStandIn::answer: command %d is unknown; its answer gets tipo -1", id);
    answer(id, tipo, r);
}

void PdvStandIn::answer(int id, int tipo, const PdvReply &r)
{
    // Keeps poll from adding its own answer when the test replies before poll has met the command.
    m_seen.insert(id);
    write(id, r.tipo.isEmpty() ? QString::number(tipo) : r.tipo, r);
}

void PdvStandIn::write(int id, const QString &tipo, const PdvReply &r)
{
    const QString path = m_dir + QStringLiteral("/RESPOSTA%1.xml").arg(id);
    if (!textfile::writeAtomic(QDir::cleanPath(path), answerXml(tipo, r.resposta, r.mensagem)))
        qWarning("PdvStandIn: %s could not be written", qPrintable(path));
}

QByteArray PdvStandIn::answerXml(const QString &tipo, const QString &resposta, const QString &mensagem)
{
    // The three texts are filled in by one arg call, so a "%1" inside a message is not replaced in
    // turn; escaping keeps "<" and "&" from breaking the XML.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUORBIT>\n  <tipo>%1</tipo>\n"
                          "  <resposta>%2</resposta>\n  <mensagem>%3</mensagem>\n</QUORBIT>\n")
        .arg(tipo.toHtmlEscaped(), resposta.toHtmlEscaped(), mensagem.toHtmlEscaped())
        .toUtf8();
}

QStringList PdvStandIn::log() const
{
    QStringList out;
    for (const PdvCommand &c : received)
        out << QString::number(c.tipo) + QLatin1Char(' ') + c.texto;
    return out;
}

QList<PdvCommand> PdvStandIn::readCommandFiles(const QString &commandsDir)
{
    QList<PdvCommand> out;
    const QDir dir(commandsDir);
    // Time order puts the newest first, so it is reversed to return the commands oldest first.
    const QStringList files = dir.entryList({QStringLiteral("COMANDO*.xml")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QString &name : files) {
        PdvCommand c;
        // Drops the 7 letters of "COMANDO" and the 4 of ".xml": COMANDO12.xml has 13 characters,
        // which leaves "12".
        c.id = name.mid(7, name.size() - 11).toInt();
        QByteArray bytes;
        if (!textfile::readBytes(dir.filePath(name), &bytes))
            continue;
        QXmlStreamReader x(bytes);
        // Going on at the root element steps into its children; other unknown elements are skipped
        // whole.
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("QUORBIT"))
                continue;
            if (x.name() == QLatin1String("tipo"))
                c.tipo = x.readElementText().toInt();
            else if (x.name() == QLatin1String("texto"))
                c.texto = x.readElementText();
            else
                x.skipCurrentElement();
        }
        out.append(c);
    }
    return out;
}

}  // namespace quorbit

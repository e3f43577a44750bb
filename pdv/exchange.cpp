#include "pdv/exchange.h"
#include "pdv/logging.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/context.h"
#include "core/textfile.h"
#include "pdv/documents.h"
#include "pdv/journal.h"
#include "pdv/waitform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace quorbit {

namespace {

const QString kOK = QStringLiteral("OK");

QString dirOf(const QString &folder)
{
    return QDir::cleanPath(folder);
}

RespostaPDV parseResposta(const QByteArray &bytes)
{
    RespostaPDV r;
    QXmlStreamReader x(bytes);
    bool hasTipo = false, hasResposta = false, hasMensagem = false;
    QString kind;
    if (x.readNextStartElement()) {
        while (x.readNextStartElement()) {
            const auto name = x.name();
            if (name == QLatin1String("tipo") && !hasTipo) {
                kind = x.readElementText(QXmlStreamReader::IncludeChildElements);
                hasTipo = true;
            } else if (name == QLatin1String("resposta") && !hasResposta) {
                r.resposta = x.readElementText(QXmlStreamReader::IncludeChildElements);
                hasResposta = true;
            } else if (name == QLatin1String("mensagem") && !hasMensagem) {
                r.mensagem = x.readElementText(QXmlStreamReader::IncludeChildElements);
                hasMensagem = true;
            } else {
                x.skipCurrentElement();
            }
        }
    }
    // The rest of the document must be well formed too: a file cut short
    // after the last element is still being written.
    while (!x.atEnd())
        x.readNext();
    // "-1" and "-2" are the reader's own marks (unreadable, no file), never a
    // command type: a file that carries one answers nothing.
    const bool markedTipo = kind.trimmed() == QLatin1String("-1") || kind.trimmed() == QLatin1String("-2");
    if (x.hasError() || !hasTipo || !hasResposta || !hasMensagem || markedTipo) {
        r.tipo = QStringLiteral("-1");
        r.resposta.clear();
        r.mensagem.clear();
        return r;
    }
    r.tipo = kind;
    return r;
}

int toInteger(const QString &text, const QString &what)
{
    int n = 0;
    if (!ParseInteger(text.trimmed(), &n))
        throw QuorbitError(QStringLiteral("'%1' não é um número inteiro válido (%2)").arg(text, what));
    return n;
}

}  // namespace

Exchange::Exchange(Context &term, History &history, Journal &journal)
    : m_context(term), m_journal(journal), m_records(term, *this, history), m_cash(term, *this)
{
    tmrResposta.setInterval(500);
    connect(&tmrResposta, &QTimer::timeout, this, &Exchange::tmrRespostaTimer);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &Exchange::onDirectoryChanged);
}

Exchange::~Exchange() = default;

QString Exchange::commandFile(int id) const
{
    return m_context.paths().command(QStringLiteral("COMANDO") + QString::number(id) + QStringLiteral(".xml"));
}

QString Exchange::answerFile(int id) const
{
    return m_context.paths().command(QStringLiteral("RESPOSTA") + QString::number(id) + QStringLiteral(".xml"));
}

QByteArray Exchange::CommandXml(int kind, const QString &textLine)
{
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("QUORBIT"));
    w.writeTextElement(QStringLiteral("tipo"), QString::number(kind));
    w.writeTextElement(QStringLiteral("texto"), textLine);
    w.writeEndElement();
    w.writeEndDocument();
    return XmlDeclaration() + body;
}

RespostaPDV Exchange::readAnswer(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        RespostaPDV r;
        r.tipo = QStringLiteral("-1");
        return r;
    }
    return readAnswerBytes(f.readAll());
}

RespostaPDV Exchange::readAnswerBytes(const QByteArray &bytes)
{
    return parseResposta(bytes);
}

// A new id is drawn again while it is still in use: by a pending command, or
// by any file of the exchange in the commands folder, so that an answer or a
// document of an older command can never be taken for the new one's. Id 0 is
// not used: the waiting dialog's time-out takes 0 as "no command".
int Exchange::newId() const
{
    auto used = [this](int id) {
        if (id <= 0)
            return true;
        for (const TComandoQuorbit &c : m_commands)
            if (c.id == id)
                return true;
        // A command no longer waited for may still be answered, and a sale
        // record names its command: neither id is free.
        for (const TComandoQuorbit &c : m_abandoned)
            if (c.id == id)
                return true;
        if (m_records.find(id) || QFile::exists(m_records.fileName(id)))
            return true;
        if (m_cash.find(id) || QFile::exists(m_cash.fileName(id)))
            return true;
        const QString n = QString::number(id) + QStringLiteral(".xml");
        for (const char *prefix : {"COMANDO", "RESPOSTA", "ENV", "PED"})
            if (QFile::exists(m_context.paths().command(QLatin1String(prefix) + n)))
                return true;
        return false;
    };
    int id = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        id = m_context.random(99998);
        if (!used(id))
            return id;
    }
    // The generator keeps hitting used ids: take the next free one.
    for (int step = 1; step <= 99998; ++step) {
        const int candidate = (id + step) % 99999;
        if (!used(candidate))
            return candidate;
    }
    return id;
}

void Exchange::ensureWatching()
{
    if (!m_watcherEnabled)
        return;
    const QString dir = dirOf(m_context.paths().commandsDir);
    if (!m_watcher.directories().contains(dir) && QFileInfo(dir).isDir())
        m_watcher.addPath(dir);
}

void Exchange::setWatcherEnabled(bool on)
{
    m_watcherEnabled = on;
    if (!on) {
        if (!m_watcher.directories().isEmpty())
            m_watcher.removePaths(m_watcher.directories());
    } else {
        ensureWatching();
    }
}

// Something changed in the commands folder: if the poller is waiting for its
// next tick, run that tick now. A tick in progress has tmrResposta stopped,
// so ticks never overlap.
void Exchange::onDirectoryChanged()
{
    if (!m_watcherEnabled || m_wakePending || !tmrResposta.isActive())
        return;
    m_wakePending = true;
    QTimer::singleShot(0, this, [this] {
        m_wakePending = false;
        if (!tmrResposta.isActive())
            return;
        bool answer = !m_commands.isEmpty()
            && (m_context.config().modoTeste || QFile::exists(answerFile(m_commands.first().id)));
        for (const TComandoQuorbit &c : m_abandoned)
            answer = answer || QFile::exists(answerFile(c.id));
        if (answer)
            tmrRespostaTimer();
    });
}

void Exchange::watch(const TComandoQuorbit &c)
{
    for (const TComandoQuorbit &a : m_abandoned)
        if (a.id == c.id)
            return;
    m_abandoned.append(c);
    ensureWatching();
    tmrResposta.start();
}

void Exchange::forget(int id)
{
    m_abandoned.removeIf([id](const TComandoQuorbit &c) { return c.id == id; });
}

void Exchange::rearm()
{
    if (!m_commands.isEmpty() || !m_abandoned.isEmpty())
        tmrResposta.start();
}

// The answers of commands no longer waited for. An answer is taken only once
// it reads whole and is for that command; until then it stays for the next
// tick. It is removed after it was handled.
void Exchange::checkGivenUp()
{
    const QList<TComandoQuorbit> list = m_abandoned;
    for (const TComandoQuorbit &c : list) {
        const QString file = answerFile(c.id);
        if (!QFile::exists(file) || fileBusy(file))
            continue;
        const RespostaPDV r = readAnswer(file);
        if (settle(c.nr, AnswerPhase::Late, r).outcome == Outcome::Unread)
            continue;
        for (qsizetype i = 0; i < m_abandoned.size(); ++i) {
            if (m_abandoned[i].id == c.id) {
                m_abandoned.removeAt(i);
                break;
            }
        }
        qCDebug(lcPdv) << "late answer" << c.nr << c.id << r.resposta << r.mensagem;
        if (c.nr == Command::Sale)
            Q_EMIT lateSaleAnswered(c.id, r);
        else
            settleCashAnswer(c, r, AnswerPhase::Late);
        if (CashRecords::isCashOperation(c.nr))
            Q_EMIT lateCashAnswered(c.id);
        QFile::remove(file);
    }
}

void Exchange::settleCashAnswer(const TComandoQuorbit &c, const RespostaPDV &answer, AnswerPhase moment)
{
    const QString &answerText = answer.resposta;
    const QString &messageText = answer.mensagem;
    const Settlement outcome = settle(c.nr, moment, answer);
    const bool ok = outcome.outcome == Outcome::Made;
    const CashRecord *record = m_cash.find(c.id);
    if (!CashRecords::isCashOperation(c.nr)) {
        if (moment != AnswerPhase::InTime)
            m_context.log().log(QStringLiteral("Resposta tardia do comando %1 (id %2) descartada: %3 %4")
                                    .arg(c.nr)
                                    .arg(c.id)
                                    .arg(answerText, messageText));
        return;
    }
    // The operation as it went: its moment and the amount taken then. A
    // command without a record (never the case once sent) is read from its text.
    CashRecord r;
    if (record) {
        r = *record;
    } else {
        r.id = c.id;
        r.comando = c.nr;
        r.texto = c.texto;
        r.quando = m_context.clock();
        JournalEvent e;
        r.valor = c.nr != Command::CancelLastReceipt && eventOfCommand(c.nr, c.texto, r.quando, &e) ? e.valor
                                                                                                   : std::nullopt;
    }
    m_cash.remove(c.id);
    if (ok) {
        JournalEvent event = CashRecords::eventOf(r);
        // In time, the moment of the answer, as always; a late one keeps the
        // moment the PDV was asked, so a restart the next day does not move it.
        if (moment == AnswerPhase::InTime)
            event.quando = m_context.clock();
        m_journal.recordEvent(event);
    }
    if (moment == AnswerPhase::InTime)
        return;  // the command table's notice follows
    m_context.log().log(QStringLiteral("Resposta tardia do comando %1 (id %2)%3: %4 %5")
                            .arg(c.nr)
                            .arg(c.id)
                            .arg(ok ? QStringLiteral(" registrada") : QStringLiteral(" descartada"), answerText,
                                 messageText));
    if (!outcome.tell)
        return;
    const QString operation = CashRecords::operationName(r);
    const QString when = moment == AnswerPhase::AtStartup ? QStringLiteral("na execução anterior")
                                                          : QStringLiteral("depois que a espera foi abandonada");
    // Carried out at the PDV: kept as if answered in time, and the operator
    // knows not to do it again; a refusal is told with the PDV's reason.
    if (ok)
        m_context.op().notice(QStringLiteral("O PDV realizou %1 %2.").arg(operation, when));
    else
        m_context.op().notice(QStringLiteral("O PDV recusou %1 %2:\r\n").arg(operation, when) + outcome.reason);
}

void Exchange::EnviarComando(int kind, const QString &messageText)
{
    const int id = newId();
    m_commands.append(TComandoQuorbit{kind, id, messageText});
    qCDebug(lcPdv) << "send" << kind << id << messageText;

    // Watch the folder before the first file of the command is written, so
    // that no answer can slip in unseen.
    ensureWatching();

    // The sale is on record before anything of it reaches the PDV.
    if (kind == Command::Sale) {
        try {
            m_records.write(id, messageText);
        } catch (const QuorbitError &e) {
            removeCommand(id);
            m_context.log().log(e.message());
            if (m_commands.isEmpty())
                fecharMensagemEspera();
            throw;
        }
        m_lastSale = id;
        // The sale on screen knows every command it went with.
        m_context.sale().commandIds.append(id);
    }
    // So is a cash operation, with the amount it moves or cancels: the last
    // receipt is the newest sale now, whatever is made before the answer.
    if (CashRecords::isCashOperation(kind)) {
        try {
            m_cash.write(m_commands.last(),
                         kind == Command::CancelLastReceipt ? m_journal.lastSaleTotal() : std::nullopt);
        } catch (const QuorbitError &e) {
            removeCommand(id);
            m_context.log().log(e.message());
            if (m_commands.isEmpty())
                fecharMensagemEspera();
            throw;
        }
    }

    const auto notSent = [&](const QString &m) {
        removeCommand(id);
        if (kind == Command::Sale)
            m_records.remove(id);  // never sent
        if (CashRecords::isCashOperation(kind))
            m_cash.remove(id);
        m_context.log().log(m);
        if (m_commands.isEmpty())
            fecharMensagemEspera();
        throw QuorbitError(m);
    };

    // The companion document carries the id of the command it goes with. A
    // command whose document could not be written is not sent: the PDV would
    // find no document, or an older one, under its id.
    if (kind == Command::Sale || kind == Command::PrintOrder) {
        const bool sale = kind == Command::Sale;
        if (!(sale ? GravarXMLVenda(m_context, id) : GravarXMLPedido(m_context, id)))
            notSent(QStringLiteral("Erro ao gravar o documento %1 em %2: o comando %3 não foi enviado.")
                        .arg(sale ? QStringLiteral("da venda") : QStringLiteral("do pedido"),
                             QDir::toNativeSeparators(m_context.paths().command(
                                 (sale ? QStringLiteral("ENV") : QStringLiteral("PED")) + QString::number(id)
                                 + QStringLiteral(".xml"))),
                             QString::number(kind)));
    }

    QString error;
    if (!textfile::writeAtomic(commandFile(id), CommandXml(kind, messageText), &error))
        notSent(QStringLiteral("Erro ao gravar o comando %1 em %2: %3")
                    .arg(QString::number(kind), QDir::toNativeSeparators(commandFile(id)), error));

    if (m_dialog || kind == Command::CloseTill || kind == Command::CloseOperator) {
        tmrResposta.start();
        return;
    }
    // A sale's answer is kept for this call's caller, who settles it once the
    // wait is over; the wait itself interprets nothing.
    if (kind == Command::Sale) {
        m_saleAnswers.clear();  // answers of earlier sendings nobody took
        m_awaitedSales.insert(id);
    }
    const auto notAwaited = qScopeGuard([this, id] { m_awaitedSales.remove(id); });

    WaitForm dialog;
    m_dialog = &dialog;
    connect(&dialog.tTimeOut, &QTimer::timeout, this, &Exchange::tTimeOutTimer);
    // A choice counts only for the dialog still waiting: a late tap on a
    // dialog already closed by its answer does nothing.
    connect(&dialog, &WaitForm::keepWaitingChosen, this, [this, &dialog] {
        if (m_dialog == &dialog)
            onKeepWaiting();
    });
    connect(&dialog, &WaitForm::giveUpChosen, this, [this, &dialog] {
        if (m_dialog == &dialog)
            onGiveUp();
    });
    armTimeOut();
    m_context.op().backgroundEffect(true);
    tmrResposta.start();
    if (m_context.config().modoTeste)
        onDirectoryChanged();  // the simulated answer is there at once
    m_context.op().run(dialog);
    // The screen may end the wait another way (the window closing): forget
    // the dialog then too.
    if (m_dialog == &dialog)
        closeDialog();
}

void Exchange::armTimeOut()
{
    if (!m_dialog)
        return;
    m_dialog->IdComandoEspera = m_commands.isEmpty() ? 0 : m_commands.first().id;
    m_dialog->NumeroPedidoEspera = m_context.counters().NumeroPedido;
    m_dialog->tTimeOut.start(m_context.config().timeOut);
}

void Exchange::closeDialog()
{
    WaitForm *d = m_dialog;
    if (!d)
        return;
    m_dialog = nullptr;
    m_context.op().backgroundEffect(false);
    d->close();
}

void Exchange::fecharMensagemEspera()
{
    if (!m_dialog || !m_commands.isEmpty())
        return;
    try {
        closeDialog();
    } catch (const QuorbitError &e) {
        m_context.log().log(e.message());
    } catch (const std::exception &e) {
        m_context.log().log(QString::fromStdString(e.what()));
    }
}

void Exchange::removeCommand(int id)
{
    for (int i = 0; i < m_commands.size(); ++i) {
        if (m_commands.at(i).id == id) {
            m_commands.removeAt(i);
            return;
        }
    }
}

void Exchange::consumeHead()
{
    if (m_commands.isEmpty())
        return;
    const TComandoQuorbit head = m_commands.takeFirst();
    QFile::remove(answerFile(head.id));
    m_lastProcessed = head.nr;
    fecharMensagemEspera();
}

bool Exchange::fileBusy(const QString &path) const
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return false;
    const qint64 age = fi.lastModified().msecsTo(QDateTime::currentDateTime());
    if (qAbs(age) > BusyWindowMs)
        return false;  // unchanged for a while: read it as it is
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return true;
    return parseResposta(f.readAll()).tipo == QLatin1String("-1");
}

void Exchange::failureNotice(const QString &prefixo, const QString &messageText)
{
    m_context.op().notice(prefixo + QStringLiteral("\r\n") + messageText);
}

void Exchange::dispatch(const TComandoQuorbit &head, const QString &answerText, const QString &messageText)
{
    qCDebug(lcPdv) << "answer" << head.nr << head.id << answerText << messageText;
    const RespostaPDV answer{QString::number(head.nr), answerText, messageText};
    // What the answer means, as for every other moment it may be read; the
    // command table says what the operator sees of it.
    const bool ok = settle(head.nr, AnswerPhase::InTime, answer).outcome == Outcome::Made;
    const QString origin = QStringLiteral("mensagem de RESPOSTA%1.xml").arg(head.id);
    if (CashRecords::isCashOperation(head.nr))
        settleCashAnswer(head, answer, AnswerPhase::InTime);
    switch (head.nr) {
    case Command::OpenDrawer:
        if (!ok)
            failureNotice(QStringLiteral("Erro na abertura de Gaveta: "), messageText);
        break;
    case Command::ServiceStatus:
        if (m_context.config().forcaOffline)
            Q_EMIT statusReported(QString());
        else
            Q_EMIT statusReported(ok ? QStringLiteral("SEFAZ ONLINE") : QStringLiteral("SEFAZ OFFLINE"));
        break;
    case Command::OrderNumber:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao puxar numero do pedido: "), messageText);
        else if (!m_context.config().modoTeste && !m_context.localNumbering()) {
            const int n = toInteger(messageText, origin);
            ++m_counterReads.orderNumber;
            Q_EMIT orderNumberReported(n);
        }
        break;
    case Command::DrinkCount:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao puxar numero de batidos: "), messageText);
        else if (!m_context.config().modoTeste) {
            const int n = toInteger(messageText, origin);
            ++m_counterReads.drinkCount;
            Q_EMIT drinkCountReported(n);
        }
        break;
    case Command::CancelLastReceipt:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao cancelar ultimo cupom: "), messageText);
        break;
    case Command::PrintOrder:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao imprimir o pedido: "), messageText);
        break;
    case Command::RegisterCustomer:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao cadastrar cliente: "), messageText);
        break;
    case Command::PrintCustomer:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao imprimir cliente: "), messageText);
        break;
    case Command::Withdrawal:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao fazer Sangria: "), messageText);
        break;
    case Command::Supply:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao fazer Suprimento: "), messageText);
        break;
    case Command::CancelReceipt:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao cancelar cupom: "), messageText);
        break;
    case Command::ReprintReceipt:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao reimprimir cupom: "), messageText);
        break;
    case Command::StockAdjustment:
        if (!ok)
            failureNotice(QStringLiteral("Erro ao consolidar alteração: "), messageText);
        break;
    case Command::Sale:
        // Settled by its sender once the wait is over; one sent while
        // another wait was open has nobody waiting: settled now.
        if (m_awaitedSales.contains(head.id))
            m_saleAnswers.insert(head.id, answer);
        else
            Q_EMIT saleAnswered(head.id, answer);
        break;
    case Command::CollectMasterData:
        if (!ok) {
            const QString failureText = QStringLiteral("Erro na coleta de dados Majoritários: ");
            m_context.log().log(failureText + messageText);
            failureNotice(failureText, messageText);
            m_context.log().log(QStringLiteral("A aplicação será encerrada."));
            m_context.op().notice(QStringLiteral("A aplicação será encerrada."));
            m_context.quit(1);
        }
        break;
    default:  // 8, 13, 14, 101 and unknown types: nothing beyond consuming
        break;
    }
}

void Exchange::tmrRespostaTimer()
{
    tmrResposta.stop();
    m_step = 0;
    QString kind = QStringLiteral("-2");
    QString answerText, messageText;
    try {
        if (!m_abandoned.isEmpty())
            checkGivenUp();
        if (!m_commands.isEmpty()) {
            const TComandoQuorbit head = m_commands.first();
            const QString file = answerFile(head.id);
            m_step = 1;
            if (m_context.config().modoTeste) {
                kind = QString::number(head.nr);
                answerText = kOK;
                messageText = head.nr == Command::Sale ? QString::number(m_context.counters().NumeroPedido) : QStringLiteral("0");
                m_context.log().log(QString::number(head.nr));
            } else {
                if (!QFile::exists(file)) {
                    rearm();
                    return;
                }
                m_step = 2;
                // The PDV may still be writing the file: let the screen live
                // while it does. The wait is bounded by the busy window.
                QElapsedTimer waited;
                waited.start();
                while (fileBusy(file) && waited.elapsed() < 4 * BusyWindowMs) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    QThread::msleep(2);
                }
                m_step = 3;
                if (QFile::exists(file)) {
                    const RespostaPDV r = readAnswer(file);
                    kind = r.tipo;
                    answerText = r.resposta;
                    messageText = r.mensagem;
                } else {
                    kind = QStringLiteral("-1");
                }
                m_step = 4;
                // The operator may have given the command up meanwhile.
                if (m_commands.isEmpty() || m_commands.first().id != head.id) {
                    rearm();
                    return;
                }
            }

            int kindNumber = -1;
            if (!m_commands.isEmpty()) {
                kindNumber = toInteger(kind, QStringLiteral("tipo de RESPOSTA%1.xml").arg(head.id));
                if (kindNumber == head.nr) {
                    dispatch(head, answerText, messageText);
                } else {
                    kind = QStringLiteral("-1");
                    kindNumber = -1;
                    tmrResposta.start();
                }
            }

            m_step = 5;
            // The head may have gone while the answer was handled (given up
            // from a notice shown over the wait): nothing more is removed then.
            const bool stillHead = !m_commands.isEmpty() && m_commands.first().id == head.id;
            if (stillHead && (m_context.config().modoTeste || kindNumber >= 0)) {
                if (!m_context.config().modoTeste)
                    QFile::remove(file);
                m_step = 6;
                m_lastProcessed = head.nr;
                m_commands.removeFirst();
                fecharMensagemEspera();
                // Answered while the time-out choice was shown, with more
                // commands queued: the wait goes on for the next one.
                if (m_dialog && m_dialog->isTimedOut()) {
                    m_dialog->setTimedOut(false);
                    armTimeOut();
                }
            }
        }
    } catch (const QuorbitError &e) {
        fecharMensagemEspera();
        const QString m = QStringLiteral("Erro no processamento: iPassoAtual %1| Processo %2\r\n%3")
                              .arg(QString::number(m_step), kind, e.message());
        m_context.log().log(m);
        m_context.op().notice(m);
        tmrResposta.start();
    } catch (const std::exception &e) {
        fecharMensagemEspera();
        const QString m = QStringLiteral("Erro no processamento: iPassoAtual %1| Processo %2\r\n%3")
                              .arg(QString::number(m_step), kind, QString::fromStdString(e.what()));
        m_context.log().log(m);
        m_context.op().notice(m);
        tmrResposta.start();
    }
    rearm();
}

void Exchange::tTimeOutTimer()
{
    WaitForm *d = m_dialog;
    if (!d)
        return;
    d->tTimeOut.stop();
    if (m_commands.isEmpty() || d->IdComandoEspera == 0 || m_commands.first().id != d->IdComandoEspera
        || m_context.counters().NumeroPedido != d->NumeroPedidoEspera) {
        // The queue moved on since the wait began: nothing to report now,
        // but the wait for the new head is timed from here.
        if (!m_commands.isEmpty())
            armTimeOut();
        return;
    }
    const TComandoQuorbit head = m_commands.first();
    // The poller keeps looking for the answer while the choice is shown: an
    // answer that comes now is handled as if in time.
    fecharMensagemEspera();
    if (head.nr != Command::Sale)
        m_context.op().notice(QStringLiteral("Time Out! Favor verificar o PDV"));
    try {
        m_context.log().log(QStringLiteral("Time out\r\nProcessamento na fila: %1\r\nUltimo Processo: %2\r\nPasso: %3")
                      .arg(head.nr)
                      .arg(m_lastProcessed)
                      .arg(m_step));
    } catch (const std::exception &e) {
        m_context.log().log(QStringLiteral("Erro ao escrever mensagem de timeout: ") + QString::fromStdString(e.what()));
    }
    // The dialog stays modal and now offers to keep waiting or give up.
    if (m_dialog == d)
        d->setTimedOut(true);
}

void Exchange::onKeepWaiting()
{
    if (!m_dialog)
        return;
    m_dialog->setTimedOut(false);
    armTimeOut();
    tmrResposta.start();
}

void Exchange::onGiveUp()
{
    WaitForm *d = m_dialog;
    if (!d)
        return;
    const int id = d->IdComandoEspera;
    // An answer already there is handled first: giving up never throws an
    // answer away unread.
    if (!m_commands.isEmpty() && m_commands.first().id == id
        && (m_context.config().modoTeste || QFile::exists(answerFile(id)))) {
        tmrRespostaTimer();
        bool pending = false;
        for (const TComandoQuorbit &c : m_commands)
            pending = pending || c.id == id;
        if (!pending)
            return;  // handled: the dialog closed, or waits for the commands behind
    }
    std::optional<TComandoQuorbit> abandoned;
    for (const TComandoQuorbit &c : m_commands) {
        if (c.id == id) {
            abandoned = c;
            m_context.log().log(QStringLiteral("Comando %1 abandonado pelo operador após time out").arg(c.nr));
            break;
        }
    }
    removeCommand(id);
    if (abandoned) {
        // Its answer may still come: it is read then, and a sale settled.
        if (abandoned->nr == 99) {
            if (SaleRecord *r = m_records.find(id))
                r->givenUp = true;
        }
        if (CashRecord *r = m_cash.find(id))
            r->desistida = true;
        watch(*abandoned);
    }
    if (m_dialog == d) {
        d->setTimedOut(false);
        closeDialog();
    }
    // Commands queued behind it are still answered, without a dialog.
    rearm();
}

}  // namespace quorbit

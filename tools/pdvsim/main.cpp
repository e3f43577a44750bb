// pdv-sim: answers the terminal's command files the way the PDV does, with
// behaviour that can be set per command type, and checks every file the
// terminal hands over against the exchange's contract.

#include "contract.h"
#include "core/textfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <QXmlStreamWriter>
#include <cstdio>
#include <random>

using namespace quorbit;

namespace {

// The percentages and defaults in this text repeat numbers written in randomBehaviour, main and
// the Behaviour struct, so a change there has to be made here too.
const char *const kHelp = R"(Stand-in for the PDV. Watches <data>/Comandos for "COMANDO<id>.xml" files and
answers each with "RESPOSTA<id>.xml" (written atomically). Keeps the order
number (answer to 2) and the drinks count (answer to 3); a sale answered OK
advances the order number by 1 and the count by the sale's lines. Command 6
appends the customer of <data>/CLI.xml to <data>/Clientes.txt; command 15
copies <data>/MOVESTQ.xml into the log folder. Every command file, sale and
order document (ENV/PED), CLI.xml and MOVESTQ.xml is checked against the
contract; violations go to stderr (and end the simulator under --strict).

Behaviour rules, given with --rule or as lines of the control file
(default <data>/pdvsim.txt, read again whenever it changes; a line that
starts with '#' is a comment). A rule is  TYPE[#COUNT]:ACTION[:ARGUMENT]
  TYPE     a command type (0..15, 99, 100, 101) or * for every type
  COUNT    apply only to the next COUNT commands of that type
  ACTION   ok                answer "OK" (the default)
           erro:TEXT         answer "ERRO" with TEXT as mensagem
           cancela           answer "CANCELA"
           realizada         answer "REALIZADA" (sale)
           resposta:TEXT     answer TEXT
           silent            never answer
           late:MS           answer MS milliseconds late
           wrongtipo         answer with a tipo that is not the command's
           partial:MS        write half the answer, the rest MS ms later
Rules for * apply first, then the type's own, in the order given
(command line before control file). Examples:
  pdv-sim --data build/app/quorbit_module --rule 99#1:erro:"Sem papel" --rule 2:late:3000
  echo "1:silent" > build/app/quorbit_module/pdvsim.txt

Random mode (--random SEED): every sale command (99) draws its answer, before
the rules are applied: OK 50%, REALIZADA 10%, ERRO 12%, CANCELA 8%, OK late
(200 ms to --late-max, default 900) 12%, silent 8% (never answered, the sale
is not made). With --slow-max, half the late answers come between --late-max
and --slow-max instead, and half of those make the sale only when answered. The same SEED gives the same answers for the same commands.
Every sale made (answered OK or REALIZADA) is appended to the sales record
(default <data>/pdvsim_vendas.txt) as the line  ORDER;ENVID;LINES;SUM  where
LINES is the number of pedido elements of its ENV document and SUM the sum
of their valortotal.)";

// One parsed rule. Rules are kept in the order given, because behaviourFor lets a later one
// overwrite an earlier one.
struct Rule {
    QString text;  // as written, the key of its counter
    QString type;  // "*" or a number
    // -1 means no limit; a count of 0 gives a rule that does not apply at all.
    int count = -1;
    QString action;
    QString arg;
};

// How one command is to be answered. The defaults make a plain, immediate OK, and rules change
// single fields, so they combine: "2:late:500" with "2:erro:x" gives an ERRO after 500 ms.
struct Behaviour {
    QString resposta = QStringLiteral("OK");
    QString mensagem;
    bool silent = false;
    bool wrongTipo = false;
    int lateMs = 0;
    bool madeAtAnswer = false;  // a late sale is made when its answer is written
    int partialMs = 0;
};

// On failure *error is set and *r may be partly filled, so callers discard it.
bool parseRule(const QString &text, Rule *r, QString *error)
{
    // "99#1:erro:Sem papel" splits into type 99, count 1, action erro and argument "Sem papel".
    // The argument runs to the end, so it may contain further colons.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\*|[0-9]+)(?:#([0-9]+))?:([a-z]+)(?::(.*))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        *error = QStringLiteral("rule \"%1\": expected TYPE[#COUNT]:ACTION[:ARGUMENT]").arg(text);
        return false;
    }
    r->text = text.trimmed();
    r->type = m.captured(1);
    r->count = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
    r->action = m.captured(3);
    r->arg = m.captured(4);
    // These names must match the chain of comparisons in behaviourFor; a new action has to be
    // added in both places.
    static const QStringList actions{"ok", "erro", "cancela", "realizada", "resposta", "silent", "late",
                                     "wrongtipo", "partial"};
    if (!actions.contains(r->action)) {
        *error = QStringLiteral("rule \"%1\": unknown action \"%2\"").arg(text, r->action);
        return false;
    }
    // Checked here so that behaviourFor can convert the argument without looking for errors.
    if ((r->action == QLatin1String("late") || r->action == QLatin1String("partial"))) {
        bool ok = false;
        r->arg.toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("rule \"%1\": %2 needs milliseconds").arg(text, r->action);
            return false;
        }
    }
    return true;
}

// Watches the command folder and answers what it finds. main sets the public fields and then calls
// start(); after that the watcher and timers drive scan(), which passes each new command to
// handle(). Everything runs on the event loop's thread, so the counters need no lock.
class Simulator : public QObject {
public:
    QString dataDir, commandsDir, controlFile, logDir;
    bool strict = false;
    bool quiet = false;
    int numeroPedido = 1;
    int qtdBatidos = 0;
    QList<Rule> cliRules;
    bool randomMode = false;
    // Seeded once by main. Each draw moves it on, so adding or removing a draw changes the answers
    // that follow for a given seed.
    std::mt19937 rng;
    int lateMax = 900;
    int slowMax = 0;
    QString salesRecord;

    void start(int pollMs)
    {
        // The folder must exist before the watcher can be given its path.
        QDir().mkpath(commandsDir);
        // Commands left from an earlier run are not answered again.
        const QDateTime now = QDateTime::currentDateTime();
        // Files older than 30 seconds are marked as seen. One written 5 seconds before the start
        // is not, and the scan at the end of this method picks it up.
        for (const QFileInfo &fi : QDir(commandsDir).entryInfoList({"COMANDO*.xml"}, QDir::Files))
            if (fi.lastModified().secsTo(now) > 30)
                seen.insert(fi.fileName());
        watcher.addPath(commandsDir);
        connect(&watcher, &QFileSystemWatcher::directoryChanged, this, [this] { scan(); });
        // The timer backs up the watcher, and it also retries files that a scan had to leave.
        poll.setInterval(pollMs);
        connect(&poll, &QTimer::timeout, this, [this] { scan(); });
        poll.start();
        say(QStringLiteral("watching %1 (order %2, drinks %3)").arg(commandsDir).arg(numeroPedido).arg(qtdBatidos));
        scan();
    }

private:
    QFileSystemWatcher watcher;
    QTimer poll;
    // Names dealt with or ignored in this run. Nothing is removed, so a command file that reuses a
    // name is not answered again.
    QSet<QString> seen;
    QHash<QString, int> used;  // rule text -> times applied
    // Filled when the sale document is read and used by recordSale, which may run much later for a
    // delayed sale.
    QHash<int, QString> lineSums;  // sale command id -> sum of its lines
    QList<Rule> fileRules;
    QDateTime controlStamp;
    bool scanning = false;
    bool stopped = false;  // --strict found a violation

    void say(const QString &line) const
    {
        if (quiet)
            return;
        QTextStream(stdout) << "pdv-sim: " << line << Qt::endl;
    }
    void violation(const QString &file, const QStringList &v)
    {
        // An empty list prints nothing, so callers can hand over a check's result without testing
        // it.
        for (const QString &line : v)
            QTextStream(stderr) << "pdv-sim: contract: " << file << ": " << line << Qt::endl;
        if (!v.isEmpty() && strict && !stopped) {
            // exit() merely asks the event loop to return and lets the current code run on. The
            // flag is what makes scan() and handle() leave at their next test.
            stopped = true;
            QTextStream(stderr) << "pdv-sim: --strict: stopping" << Qt::endl;
            QCoreApplication::exit(3);
        }
    }

    void loadControlFile()
    {
        const QFileInfo fi(controlFile);
        const QDateTime stamp = fi.exists() ? fi.lastModified() : QDateTime();
        // A missing file has an invalid stamp. It equals the initial value, so nothing happens if
        // there never was a file; after a deletion it differs from the old stamp and the rules are
        // cleared.
        if (stamp == controlStamp)
            return;
        controlStamp = stamp;
        // The new content replaces the old rules as a whole rather than being added to them.
        fileRules.clear();
        QStringList lines;
        if (!fi.exists() || !textfile::readLines(controlFile, &lines))
            return;
        for (int i = 0; i < lines.size(); ++i) {
            const QString l = lines.at(i).trimmed();
            if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
                continue;
            Rule r;
            QString error;
            // A bad line is reported with its number, counted from 1, and skipped; the other lines
            // still take effect.
            if (parseRule(l, &r, &error))
                fileRules << r;
            else
                QTextStream(stderr) << "pdv-sim: " << controlFile << " line " << i + 1 << ": " << error << Qt::endl;
        }
    }

    Behaviour behaviourFor(int tipo)
    {
        // Looked at for every command, so an edit applies from the next command on without a
        // restart.
        loadControlFile();
        Behaviour b;
        // The draw comes before the rules, which then overwrite single fields. The rule "99:ok"
        // turns a drawn ERRO into OK but keeps a drawn delay.
        if (randomMode && tipo == 99)
            b = randomBehaviour();
        const QList<Rule> all = cliRules + fileRules;
        // The first pass takes the rules for *, the second those of the type itself, so the
        // specific ones win: with "2:ok" and "*:silent", type 2 is answered and the others are
        // not, whatever their order.
        for (int pass = 0; pass < 2; ++pass) {
            for (const Rule &r : all) {
                const bool match = pass == 0 ? r.type == QLatin1String("*") : r.type == QString::number(tipo);
                if (!match)
                    continue;
                // The type is part of the key, so uses are counted per rule and type: "*#1:silent"
                // silences the first command of each type. As the key is the rule's text, a count
                // survives a reload of the control file.
                const QString key = r.text + QLatin1Char('@') + QString::number(tipo);
                if (r.count >= 0 && used.value(key) >= r.count)
                    continue;
                used[key] += 1;
                // The actions that set an answer also cancel an earlier silent. late, partial and
                // wrongtipo do not, so a silent command stays silent with them.
                if (r.action == QLatin1String("ok"))
                    b.resposta = QStringLiteral("OK"), b.silent = false;
                else if (r.action == QLatin1String("erro"))
                    b.resposta = QStringLiteral("ERRO"), b.mensagem = r.arg, b.silent = false;
                else if (r.action == QLatin1String("cancela"))
                    b.resposta = QStringLiteral("CANCELA"), b.silent = false;
                else if (r.action == QLatin1String("realizada"))
                    b.resposta = QStringLiteral("REALIZADA"), b.silent = false;
                else if (r.action == QLatin1String("resposta"))
                    b.resposta = r.arg, b.silent = false;
                else if (r.action == QLatin1String("silent"))
                    b.silent = true;
                else if (r.action == QLatin1String("late"))
                    b.lateMs = r.arg.toInt();
                else if (r.action == QLatin1String("partial"))
                    b.partialMs = r.arg.toInt();
                else if (r.action == QLatin1String("wrongtipo"))
                    b.wrongTipo = true;
            }
        }
        return b;
    }

    Behaviour randomBehaviour()
    {
        Behaviour b;
        // The limits below are cumulative: a roll of 60 to 71 is the 12 percent for ERRO. The
        // standard leaves the distribution's method to the library, so the same seed may draw
        // differently with another one.
        const int roll = int(std::uniform_int_distribution<int>(0, 99)(rng));
        if (roll < 50) {
            b.resposta = QStringLiteral("OK");
        } else if (roll < 60) {
            b.resposta = QStringLiteral("REALIZADA");
        } else if (roll < 72) {
            b.resposta = QStringLiteral("ERRO");
            b.mensagem = QStringLiteral("Falha simulada");
        } else if (roll < 80) {
            b.resposta = QStringLiteral("CANCELA");
        } else if (roll < 92) {
            // qMax keeps the upper bound from falling below 200, since the distribution needs an
            // ordered range.
            b.lateMs = int(std::uniform_int_distribution<int>(200, qMax(200, lateMax))(rng));
            // Slower than the terminal waits: the answer comes while the
            // time-out choice is shown or after the operator gave up, and
            // the sale is made either at once or only when it is answered.
            if (slowMax > lateMax && std::uniform_int_distribution<int>(0, 1)(rng) == 1) {
                // The condition above guarantees lateMax is below slowMax. With the default
                // slowMax of 0 it also skips the extra draws, leaving the random sequence as it is
                // without the option.
                b.lateMs = int(std::uniform_int_distribution<int>(lateMax, slowMax)(rng));
                b.madeAtAnswer = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
            }
        } else {
            b.silent = true;
        }
        return b;
    }

    // The sum of the valortotal of the pedido elements of a sale document,
    // as text with two decimals and a decimal comma.
    static QString lineSum(const QByteArray &doc)
    {
        XmlNode root;
        QString error;
        // Summing whole cents keeps binary fractions from piling up: "12,5" and "3,1" become 1250
        // and 310, and 1560 is returned as "15,60". A document that does not parse gives "0,00".
        qint64 cents = 0;
        if (parseXml(doc, &root, &error)) {
            for (const XmlNode &c : root.children) {
                if (c.name != QLatin1String("Pedido"))
                    continue;
                for (const XmlNode &v : c.children)
                    if (v.name == QLatin1String("valortotal"))
                        cents += qRound64(QString(v.text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 100);
            }
        }
        // The second part is padded to two digits, so 1505 cents become "15,05".
        return QStringLiteral("%1,%2").arg(cents / 100).arg(qAbs(cents % 100), 2, 10, QLatin1Char('0'));
    }

    void recordSale(int numero, int id, int pedidos)
    {
        // Empty when the sale's document could not be read, as no sum was stored for that command.
        const QString sum = lineSums.value(id);
        QFile f(salesRecord);
        // A record that cannot be written is reported, but the caller still advances its counters.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QTextStream(stderr) << "pdv-sim: cannot write " << salesRecord << Qt::endl;
            return;
        }
        // Order 12 from command 7, with two lines adding up to 15,60, is written as
        // "12;7;2;15,60".
        f.write(QStringLiteral("%1;%2;%3;%4\r\n").arg(numero).arg(id).arg(pedidos).arg(sum).toLatin1());
        f.flush();
    }

    void scan()
    {
        // A scan that is requested while another is under way returns at once, so no file is
        // handled twice.
        if (scanning || stopped)
            return;
        scanning = true;
        // Sorting by time puts the newest first; Reversed turns that round. Commands must be taken
        // oldest first because order numbers and rule counts depend on the sequence.
        const QFileInfoList files =
            QDir(commandsDir).entryInfoList({"COMANDO*.xml"}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QFileInfo &fi : files) {
            if (stopped)
                break;
            if (seen.contains(fi.fileName()))
                continue;
            bool ok = false;
            // "COMANDO12.xml" loses 7 characters in front and 4 at the end, leaving 12. A name
            // without a number there is marked as seen and ignored.
            const int id = fi.fileName().mid(7).chopped(4).toInt(&ok);
            if (!ok) {
                seen.insert(fi.fileName());
                continue;
            }
            QByteArray bytes;
            if (!textfile::readBytes(fi.filePath(), &bytes))
                continue;  // not readable yet
            // A file that does not parse yet and has just changed is still
            // being written: look again at the next scan.
            XmlNode root;
            QString error;
            // Broken files older than one second go on to handle(), which reports them. The
            // absolute value also covers a time stamp slightly ahead of the clock.
            if (!parseXml(bytes, &root, &error)
                && qAbs(fi.lastModified().msecsTo(QDateTime::currentDateTime())) < 1000) {
                // Looks again soon, even if the polling interval is long and the folder reports no
                // further change.
                QTimer::singleShot(300, this, [this] { scan(); });
                continue;
            }
            // Marked before handling, so a command gets one attempt, whatever comes of it.
            seen.insert(fi.fileName());
            handle(id, fi.fileName(), bytes);
        }
        scanning = false;
    }

    // Works in a fixed order: check the command, choose the behaviour, check the accompanying
    // document, apply the effects on the counters, then write the answer or schedule it.
    void handle(int id, const QString &fileName, const QByteArray &bytes)
    {
        int tipo = -1;
        QString texto;
        // Without --strict a violation is just reported; a command whose type could be read is
        // still answered.
        violation(fileName, checkCommandFile(bytes, &tipo, &texto));
        if (stopped)
            return;
        // Leaving before behaviourFor means that an unreadable command uses up neither a rule's
        // count nor a random draw.
        if (tipo < 0) {
            say(QStringLiteral("%1: unreadable, not answered").arg(fileName));
            return;
        }
        Behaviour b = behaviourFor(tipo);
        int pedidos = 0;
        // A sale comes with ENV<id>.xml and type 5 with PED<id>.xml, both named after the
        // command's id. A missing document is a violation, yet the command is still answered, a
        // sale then with 0 lines.
        if (tipo == 99 || tipo == 5) {
            const QString doc = (tipo == 99 ? QStringLiteral("ENV") : QStringLiteral("PED")) + QString::number(id)
                + QStringLiteral(".xml");
            QByteArray d;
            if (!textfile::readBytes(commandsDir + QLatin1Char('/') + doc, &d))
                violation(doc, {QStringLiteral("missing (it must accompany %1)").arg(fileName)});
            else if (tipo == 99) {
                violation(doc, checkSaleDocument(d, &pedidos));
                lineSums[id] = lineSum(d);
            }
            else
                violation(doc, checkOrderDocument(d));
        }
        if (stopped)
            return;
        // The terminal's own cancellation outranks the chosen answer, except ERRO. Changing the
        // answer before ok is computed keeps the cancelled sale from being counted.
        if (tipo == 99 && texto == QLatin1String("CANCELA") && b.resposta != QLatin1String("ERRO"))
            b.resposta = QStringLiteral("CANCELA");

        // Effects depend on this flag. REALIZADA counts as success for a sale only; for other
        // types it is just an answer text.
        const bool ok = b.resposta == QLatin1String("OK") || (tipo == 99 && b.resposta == QLatin1String("REALIZADA"));
        // A silent command has no effects: no sale, customer or stock movement is recorded and the
        // counters stay.
        if (!b.silent) {
            switch (tipo) {
            case 2:
                // Asking does not advance the number, so two queries in a row get the same answer.
                if (ok)
                    b.mensagem = QString::number(numeroPedido);
                break;
            case 3:
                if (ok)
                    b.mensagem = QString::number(qtdBatidos);
                break;
            case 6:
                if (ok)
                    registerCustomer(&b);
                break;
            case 15:
                if (ok)
                    recordStock(id, &b);
                break;
            case 99:
                // An ordinary late sale is made here, before its answer appears. One marked
                // madeAtAnswer is left to the write lambda below.
                if (ok && !(b.madeAtAnswer && b.lateMs > 0)) {
                    b.mensagem = QString::number(numeroPedido);
                    // Message and record use the number before it is advanced, so both name this
                    // sale and a later query gets the next one.
                    recordSale(numeroPedido, id, pedidos);
                    numeroPedido += 1;
                    qtdBatidos += pedidos;
                }
                break;
            default:
                break;
            }
        }
        // registerCustomer and recordStock check files of their own and may have set the flag.
        if (stopped)
            return;
        if (b.silent) {
            say(QStringLiteral("%1 tipo %2 \"%3\": silent").arg(fileName).arg(tipo).arg(texto));
            return;
        }
        // 77 stands for a foreign type, and 78 takes its place if the command is itself 77, so the
        // two differ in every case.
        const int tipoOut = b.wrongTipo ? (tipo == 77 ? 78 : 77) : tipo;
        say(QStringLiteral("%1 tipo %2 \"%3\" -> %4 \"%5\"%6%7%8")
                .arg(fileName)
                .arg(tipo)
                .arg(texto, b.resposta, b.mensagem)
                .arg(b.lateMs ? QStringLiteral(" late %1 ms").arg(b.lateMs) : QString())
                .arg(b.wrongTipo ? QStringLiteral(" tipo %1").arg(tipoOut) : QString())
                .arg(b.partialMs ? QStringLiteral(" partial %1 ms").arg(b.partialMs) : QString()));
        const QString path = commandsDir + QStringLiteral("/RESPOSTA") + QString::number(id) + QStringLiteral(".xml");
        const int partial = b.partialMs;
        // The exact case that the switch above left out, so a sale is made once, in one place or
        // the other.
        const bool makeNow = tipo == 99 && ok && b.madeAtAnswer && b.lateMs > 0;
        // b and path are captured by value because handle() has returned when the timer fires. The
        // counters are reached through this and read at that moment: if the order number is 5 now
        // and another sale is made meanwhile, this one gets 6.
        auto write = [this, path, tipoOut, b, partial, makeNow, id, pedidos] {
            QString mensagem = b.mensagem;
            if (makeNow) {
                mensagem = QString::number(numeroPedido);
                recordSale(numeroPedido, id, pedidos);
                numeroPedido += 1;
                qtdBatidos += pedidos;
            }
            writeAnswer(path, answerXml(tipoOut, b.resposta, mensagem), partial);
        };
        // Naming this object as the context drops the pending answer if the simulator is destroyed
        // first.
        if (b.lateMs > 0)
            QTimer::singleShot(b.lateMs, this, write);
        else
            write();
    }

    static QByteArray answerXml(int tipo, const QString &resposta, const QString &mensagem)
    {
        QByteArray out;
        // The writer escapes characters such as & and <, so a rule's text can be used as it
        // stands. An empty mensagem still gets its element.
        QXmlStreamWriter w(&out);
        w.setAutoFormatting(true);
        w.writeStartDocument(QStringLiteral("1.0"));
        w.writeStartElement(QStringLiteral("QUORBIT"));
        w.writeTextElement(QStringLiteral("tipo"), QString::number(tipo));
        w.writeTextElement(QStringLiteral("resposta"), resposta);
        w.writeTextElement(QStringLiteral("mensagem"), mensagem);
        w.writeEndElement();
        w.writeEndDocument();
        return out;
    }

    void writeAnswer(const QString &path, const QByteArray &answer, int partialMs)
    {
        // The normal case writes the whole answer in one atomic step, so a reader does not meet
        // half of it.
        if (partialMs <= 0) {
            QString error;
            if (!textfile::writeAtomic(path, answer, &error))
                QTextStream(stderr) << "pdv-sim: " << error << Qt::endl;
            return;
        }
        // Held half written, the way a slow writer leaves it.
        auto *f = new QFile(path, this);
        if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream(stderr) << "pdv-sim: cannot write " << path << Qt::endl;
            delete f;
            return;
        }
        // Integer division rounds down: 101 bytes are written as 50 now and 51 later.
        const int half = answer.size() / 2;
        f->write(answer.left(half));
        // Without the flush the first half could stay in the file object's buffer, and the reader
        // would see an empty file.
        f->flush();
        QTimer::singleShot(partialMs, this, [f, answer, half] {
            // The file object was kept open for this moment, so writing continues where the first
            // half ended.
            f->write(answer.mid(half));
            f->close();
            f->deleteLater();
        });
    }

    // Appends the customer of CLI.xml under the next free code. A failure changes *b to ERRO with
    // a reason; on success *b is left as it was.
    void registerCustomer(Behaviour *b)
    {
        const QString cli = dataDir + QStringLiteral("/CLI.xml");
        QByteArray bytes;
        if (!textfile::readBytes(cli, &bytes)) {
            b->resposta = QStringLiteral("ERRO");
            b->mensagem = QStringLiteral("CLI.xml não encontrado");
            return;
        }
        QStringList fields;
        const QStringList v = checkCustomerFile(bytes, &fields);
        violation(QStringLiteral("CLI.xml"), v);
        // checkCustomerFile fills the list only when all 12 elements are there in order. The
        // indexes up to 11 below depend on that.
        if (fields.size() != 12) {
            b->resposta = QStringLiteral("ERRO");
            b->mensagem = QStringLiteral("CLI.xml inválido");
            return;
        }
        const QString clientes = dataDir + QStringLiteral("/Clientes.txt");
        QByteArray existing;
        textfile::readBytes(clientes, &existing);
        // The new code is one above the highest in use, not the number of lines: codes 1, 2 and 7
        // give 8. Lines that do not start with a number are passed over, and without any code the
        // first is 1.
        int next = 1;
        for (const QString &line : textfile::splitLines(textfile::decode(existing))) {
            bool ok = false;
            const int code = line.section(QLatin1Char(';'), 0, 0).toInt(&ok);
            if (ok && code >= next)
                next = code + 1;
        }
        // A semicolon inside a value would shift the columns and a line break would split the
        // record, so the first becomes a comma and simplified() turns the second into a blank.
        auto f = [&](int i) { return fields.at(i).simplified().replace(QLatin1Char(';'), QLatin1Char(',')); };
        // nome cpf endereco complemento numero bairro cidade uf cep tel1 tel2 tel3 ->
        // codigo;nome;cpf;endereco;numero;complemento;bairro;cidade;cep;tel1;tel2;tel3
        const QStringList line{QString::number(next), f(0), f(1), f(2), f(4), f(3), f(5), f(6), f(8), f(9), f(10),
                               f(11)};
        // If the last line has no line end, the new record would otherwise be joined to it.
        if (!existing.isEmpty() && !existing.endsWith('\n') && !existing.endsWith('\r'))
            existing += "\r\n";
        // Only the new line is encoded; the bytes already in the file are carried over unchanged.
        existing += textfile::encodeCp1252(line.join(QLatin1Char(';')) + QStringLiteral("\r\n"));
        QString error;
        if (!textfile::writeAtomic(clientes, existing, &error)) {
            b->resposta = QStringLiteral("ERRO");
            b->mensagem = error;
            return;
        }
        say(QStringLiteral("customer %1 registered: %2").arg(next).arg(f(0)));
    }

    void recordStock(int id, Behaviour *b)
    {
        QByteArray bytes;
        if (!textfile::readBytes(dataDir + QStringLiteral("/MOVESTQ.xml"), &bytes)) {
            b->resposta = QStringLiteral("ERRO");
            b->mensagem = QStringLiteral("MOVESTQ.xml não encontrado");
            return;
        }
        // Violations are reported but do not alter the answer, and the copy is made all the same,
        // which keeps the faulty file for inspection.
        violation(QStringLiteral("MOVESTQ.xml"), checkStockFile(bytes));
        QDir().mkpath(logDir);
        // The command's id keeps two movements within the same second from sharing a name.
        const QString copy = logDir + QStringLiteral("/MOVESTQ_%1_%2.xml")
                                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                                          .arg(id);
        textfile::writeAtomic(copy, bytes);
        say(QStringLiteral("stock movement recorded in %1").arg(copy));
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pdv-sim"));
    QCommandLineParser p;
    p.setApplicationDescription(QString::fromUtf8(kHelp));
    p.addHelpOption();
    QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The data folder (its Comandos folder is watched)."),
                            QStringLiteral("folder"));
    QCommandLineOption rule(QStringLiteral("rule"), QStringLiteral("A behaviour rule (repeatable), see above."),
                            QStringLiteral("rule"));
    QCommandLineOption control(QStringLiteral("control"),
                               QStringLiteral("The control file (default <data>/pdvsim.txt)."), QStringLiteral("file"));
    QCommandLineOption strict(QStringLiteral("strict"),
                              QStringLiteral("Stop with exit code 3 at the first file that breaks the contract."));
    QCommandLineOption pedido(QStringLiteral("pedido"), QStringLiteral("First order number (default 1)."),
                              QStringLiteral("n"), QStringLiteral("1"));
    QCommandLineOption batidos(QStringLiteral("batidos"), QStringLiteral("Drinks sold so far (default 0)."),
                               QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption poll(QStringLiteral("poll"), QStringLiteral("Polling interval besides the watcher (default 250)."),
                            QStringLiteral("ms"), QStringLiteral("250"));
    QCommandLineOption logDir(QStringLiteral("log-dir"),
                              QStringLiteral("Where stock movements are copied (default <data>/pdvsim_log)."),
                              QStringLiteral("folder"));
    QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Print nothing but contract violations."));
    QCommandLineOption random(QStringLiteral("random"),
                              QStringLiteral("Answer sale commands at random from this seed (see above)."),
                              QStringLiteral("seed"));
    QCommandLineOption lateMax(QStringLiteral("late-max"),
                               QStringLiteral("Longest late answer of --random (default 900)."), QStringLiteral("ms"),
                               QStringLiteral("900"));
    QCommandLineOption slowMax(QStringLiteral("slow-max"),
                               QStringLiteral("With --random, half the late sale answers come between --late-max and "
                                              "this (default 0: none), half of those made only when answered."),
                               QStringLiteral("ms"), QStringLiteral("0"));
    QCommandLineOption sales(QStringLiteral("sales"),
                             QStringLiteral("The sales record (default <data>/pdvsim_vendas.txt)."),
                             QStringLiteral("file"));
    p.addOptions({data, rule, control, strict, pedido, batidos, poll, logDir, quiet, random, lateMax, slowMax, sales});
    p.process(app);

    // Wrong usage ends with 2, which keeps it apart from the 3 of --strict.
    if (!p.isSet(data)) {
        QTextStream(stderr) << "pdv-sim: --data <folder> is required (see --help)" << Qt::endl;
        return 2;
    }
    Simulator sim;
    // Made absolute and clean because the other default paths are built by appending to it.
    sim.dataDir = QDir::cleanPath(QFileInfo(p.value(data)).absoluteFilePath());
    sim.commandsDir = sim.dataDir + QStringLiteral("/Comandos");
    sim.controlFile = p.isSet(control) ? p.value(control) : sim.dataDir + QStringLiteral("/pdvsim.txt");
    sim.logDir = p.isSet(logDir) ? p.value(logDir) : sim.dataDir + QStringLiteral("/pdvsim_log");
    sim.strict = p.isSet(strict);
    sim.quiet = p.isSet(quiet);
    sim.numeroPedido = p.value(pedido).toInt();
    sim.qtdBatidos = p.value(batidos).toInt();
    sim.salesRecord = p.isSet(sales) ? p.value(sales) : sim.dataDir + QStringLiteral("/pdvsim_vendas.txt");
    // --late-max and --slow-max are read only here, so they have no effect without --random.
    if (p.isSet(random)) {
        sim.randomMode = true;
        sim.rng.seed(std::uint32_t(p.value(random).toUInt()));
        sim.lateMax = p.value(lateMax).toInt();
        sim.slowMax = p.value(slowMax).toInt();
    }
    for (const QString &text : p.values(rule)) {
        Rule r;
        QString error;
        // A bad rule on the command line ends the program, whereas one in the control file is
        // skipped.
        if (!parseRule(text, &r, &error)) {
            QTextStream(stderr) << "pdv-sim: " << error << Qt::endl;
            return 2;
        }
        sim.cliRules << r;
    }
    // The minimum of 10 ms also covers text that is not a number, which converts to 0 and would
    // make the timer fire without pause.
    sim.start(qMax(10, p.value(poll).toInt()));
    return app.exec();
}

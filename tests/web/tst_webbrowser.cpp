// The owner's pages in a real browser: a PostgreSQL started here, counters'
// journals sent to it, `quorbit-hub web` serving through the read-only
// role, and Debian's chromium driven headless by puppeteer-core
// (tests/web/browser/check.mjs) at phone width and on a desktop. The
// figures read off the page are the journals' "Resumo do Dia" and the
// events' sums; a stopped counter shows as silent; no page without a
// session; wrong passwords slowed; a forged cookie and a logout without
// its token refused. Before the browser: the read-only role cannot write.
#include "central/daily.h"
#include "central/summary.h"
#include "tests/support/pgserver.h"
#include "tests/web/webfixture.h"
#include "web/accounts.h"
#include "web/server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace quorbit;

namespace {

// The script is copied from the source folder to the work folder and run there, so that
// node_modules ends up in the build tree.
const QString kSource = QStringLiteral(QUORBIT_SOURCE_DIR "/tests/web/browser");
const QString kWork = QStringLiteral(QUORBIT_BINARY_DIR "/tests/web/browser");

// Turns a summary into the object handed to the browser script as "diario". Amounts are whole
// cents stored as double, the number type of JSON, which is exact for integers up to 2^53, so no
// decimal rounding enters the comparison.
QJsonObject Figures(const DaySummary &s)
{
    QJsonObject methods;
    for (const auto &f : s.methods)
        methods.insert(f.name, double(f.amount.cents()));
    return QJsonObject{{QStringLiteral("vendas"), s.sales},
                       {QStringLiteral("liquido"), double(s.net.cents())},
                       {QStringLiteral("bruto"), double(s.gross.cents())},
                       {QStringLiteral("descontos"), double(s.discounts.cents())},
                       {QStringLiteral("acrescimos"), double(s.surcharges.cents())},
                       {QStringLiteral("entregas"), double(s.deliveryFees.cents())},
                       {QStringLiteral("ticketMedio"), double(s.averageTicket.cents())},
                       {QStringLiteral("itens"), s.units},
                       {QStringLiteral("valorSangrias"), double(s.withdrawnAmount.cents())},
                       {QStringLiteral("valorSuprimentos"), double(s.suppliedAmount.cents())},
                       {QStringLiteral("cancelamentos"), s.cancellations},
                       {QStringLiteral("formas"), methods}};
}

// Two counters' days added up as the shop's page adds them.
DaySummary Sum(const DaySummary &a, const DaySummary &b)
{
    // totalOf gives the plain figures; the payment methods are added up here by name. A name seen
    // for the first time starts from a default Money, so a method used at just one counter is
    // kept. The third member is left at 0 because Figures reads only the name and the amount.
    DaySummary s = hub::totalOf({a, b});
    QMap<QString, Money> methods;
    for (const DaySummary *d : {&a, &b})
        for (const auto &f : d->methods)
            methods[f.name] += f.amount;
    for (auto it = methods.cbegin(); it != methods.cend(); ++it)
        s.methods.append(DaySummary::Method{it.key(), it.value(), 0});
    return s;
}

// The sales still made of a day and scope, straight from the events.
QJsonObject EventSums(const TestConnection &c, const QDate &day, const QString &terminal)
{
    // Shared by the three queries below, so that they all speak of the same sales. An empty
    // terminal makes '%2' = '' true and takes in every counter. A sale drops out when some
    // venda_retirada event names its uid, whatever day that removal bears: 30 recorded with one
    // removed counts 29.
    const QString where = QStringLiteral(
                              " FROM eventos e WHERE e.tipo = 'venda' AND e.dia = '%1' AND ('%2' = '' OR e.terminal = '%2')"
                              " AND NOT EXISTS (SELECT 1 FROM eventos r WHERE r.tipo = 'venda_retirada'"
                              " AND r.dados->>'venda' = e.uid::text)")
                              .arg(day.toString(Qt::ISODate), terminal);
    QJsonObject methods;
    QSqlQuery q(c.db());
    // jsonb_array_elements makes one row for each payment, so a sale paid in two ways adds to two
    // methods. The shared condition belongs inside the inner SELECT, where e is known; the bracket
    // after it closes that SELECT.
    q.exec(QStringLiteral("SELECT p->>'forma', SUM((p->>'liquido')::bigint) FROM (SELECT jsonb_array_elements(e.dados->'pagamentos') p")
           + where + QStringLiteral(") x GROUP BY 1"));
    while (q.next())
        methods.insert(q.value(0).toString(), double(q.value(1).toLongLong()));
    // SUM over no rows is null in SQL, so COALESCE makes a day without sales 0, to match the
    // count.
    return QJsonObject{
        {QStringLiteral("vendas"), double(c.value(QStringLiteral("SELECT COUNT(*)") + where))},
        {QStringLiteral("liquido"), double(c.value(QStringLiteral("SELECT COALESCE(SUM((e.dados->>'total')::bigint), 0)") + where))},
        {QStringLiteral("formas"), methods}};
}

}  // namespace

class TstWebBrowser : public QObject {
    Q_OBJECT
    PgServer pg;
    // Two connection strings for the same database, differing only in the user: one sets up and
    // fills the tables, the other is for the service and the refusal checks.
    QString owner, readOnly;
    // Holds the journals, the browser's profile and the configuration with the passwords. It is
    // removed along with this object, so no run finds the profile of the one before.
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase();
    void readOnlyRoleCannotWrite_data();
    void readOnlyRoleCannotWrite();
    void serviceRefusesAWritingRole();
    void ownerReadsTheDayInTheBrowser();
};

void TstWebBrowser::initTestCase()
{
    // If any step here fails, QtTest runs none of the other slots, so they may count on the crypto
    // library, the server and the tables being ready.
    QVERIFY(web::initCrypto());
    QVERIFY2(pg.start(), qPrintable(pg.error()));
    owner = pg.connectionString();
    // Works by replacing text: the owner's string must contain "user=quorbit" literally, or both
    // strings would name the same user.
    readOnly = QString(owner).replace(QStringLiteral("user=quorbit"), QStringLiteral("user=") + hub::kReadOnlyRole);
    TestConnection c(owner);
    QString error;
    QVERIFY2(hub::init(c.db(), &error), qPrintable(error));
}

void TstWebBrowser::readOnlyRoleCannotWrite_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("lê o resumo") << "SELECT COUNT(*) FROM web_dia" << true;
    QTest::newRow("lê as contas") << "SELECT COUNT(*) FROM web_usuarios" << true;
    QTest::newRow("lê a saúde") << "SELECT COUNT(*) FROM web_saude" << true;
    // Reading is limited too: the role sees the summaries, the accounts and the health table, but
    // not the events or the quarantine.
    QTest::newRow("não lê eventos (dados de clientes)") << "SELECT dados FROM eventos" << false;
    QTest::newRow("não lê a quarentena") << "SELECT dados FROM quarentena" << false;
    QTest::newRow("não insere eventos")
        << "INSERT INTO eventos(uid, loja, terminal, diario, seq, tipo, quando, dia, dados) VALUES (gen_random_uuid(),"
           " 'x', 'x', gen_random_uuid(), 1, 'sangria', now(), now(), '{}')"
        << false;
    QTest::newRow("não cria contas") << "INSERT INTO web_usuarios(nome, hash) VALUES ('intruso', '$argon2id$x')" << false;
    QTest::newRow("não altera o resumo") << "UPDATE web_dia SET liquido = 0" << false;
    QTest::newRow("não apaga o resumo") << "DELETE FROM web_hora" << false;
    QTest::newRow("não cria tabelas") << "CREATE TABLE intrusa(x int)" << false;
    // Two statements. The SET must succeed and makes later transactions of the session writable by
    // default, so the INSERT has to be stopped by the role's own rights and not by that setting.
    QTest::newRow("nem desligando a leitura apenas")
        << "SET default_transaction_read_only = off; INSERT INTO web_dia(loja, terminal, dia) VALUES ('x', 'x', now())" << false;
}

void TstWebBrowser::readOnlyRoleCannotWrite()
{
    QFETCH(QString, sql);
    QFETCH(bool, allowed);
    // A new connection for each row, so the SET of the last row cannot affect another one.
    TestConnection c(readOnly);
    QVERIFY(c.db().isOpen());
    QString error;
    // One statement at a time: the last one is the one that tells.
    const QStringList statements = sql.split(QStringLiteral("; "));
    // Runs all but the last statement, and these must succeed. With a single statement mid(0, 0)
    // is empty and the loop does nothing. The split is on a semicolon with a blank after it, so
    // that pair must not occur inside a statement.
    for (const QString &s : statements.mid(0, statements.size() - 1))
        QVERIFY2(c.exec(s, &error), qPrintable(error));
    QCOMPARE(c.exec(statements.last(), &error), allowed);
    // A misspelt column or table would fail as well, and the row would seem to pass. Asking for
    // one of these two messages makes sure that it was the refusal that stopped the statement.
    if (!allowed)
        QVERIFY2(error.contains(QLatin1String("permission denied")) || error.contains(QLatin1String("read-only")), qPrintable(error));
}

void TstWebBrowser::serviceRefusesAWritingRole()
{
    web::WebSettings s;
    s.conexao = owner;
    // Port 0 lets the system choose a free one, so a busy port cannot be the reason why start()
    // fails.
    s.porta = 0;
    web::WebServer server(s);
    QString error;
    QVERIFY(!server.start(&error));
    QVERIFY2(error.contains(QStringLiteral("somente leitura")), qPrintable(error));
    // Plain HTTP is for the loopback address only, unless told otherwise.
    s.conexao = readOnly;
    s.endereco = QHostAddress(QStringLiteral("0.0.0.0"));
    web::WebServer open(s);
    QVERIFY(!open.start(&error));
    QVERIFY2(error.contains(QStringLiteral("127.0.0.1")), qPrintable(error));
}

void TstWebBrowser::ownerReadsTheDayInTheBrowser()
{
    const QString chromium = QStringLiteral("/usr/bin/chromium");
    // A missing browser or node fails the test instead of skipping it, so a machine without them
    // cannot pass unnoticed.
    QVERIFY2(QFileInfo(chromium).isExecutable(), "chromium is missing: install scripts/packages.txt (Debian's chromium)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty(), "node is missing");

    // Two counters selling on the day, and one that stopped the day before.
    const QDate day = FixtureDay();
    Journal caixa1(dir.filePath(QStringLiteral("caixa1.db")), nullptr, nullptr);
    Journal caixa2(dir.filePath(QStringLiteral("caixa2.db")), nullptr, nullptr);
    Journal parado(dir.filePath(QStringLiteral("parado.db")), nullptr, nullptr);
    RecordSampleDay(caixa1, day, 30, 10);
    // The sale is built again from the number 12 and the time 08:00 plus 2 × 600 s, that is 08:20,
    // and has to match one recorded above for removeSale to succeed. It makes the journal's
    // figures and the events' sums both deal with a removed sale.
    QVERIFY(caixa1.removeSale(SampleJournalSale(12, QDateTime(day, QTime(8, 0)).addSecs(2 * 600))));
    RecordSampleDay(caixa2, day, 20, 500);
    // Its sales fall on the day before, so they stay out of the day's figures, and the total for
    // all counters is just the sum of the other two.
    RecordSampleDay(parado, day.addDays(-1), 5, 900);
    QVERIFY(SendJournal(owner, caixa1.path(), QStringLiteral("Centro"), QStringLiteral("caixa-1")));
    QVERIFY(SendJournal(owner, caixa2.path(), QStringLiteral("Centro"), QStringLiteral("caixa-2")));
    QVERIFY(SendJournal(owner, parado.path(), QStringLiteral("Centro"), QStringLiteral("parado")));
    // Opened only after the journals are sent: the UPDATE below needs the row of "parado" to
    // exist, since an UPDATE that matches no row succeeds without changing anything.
    TestConnection c(owner);
    // It last sent three hours ago.
    QVERIFY(c.exec(QStringLiteral("UPDATE web_diario SET recebido = now() - interval '3 hours' WHERE terminal = 'parado'")));
    QString error;
    QVERIFY2(web::addUser(c.db(), QStringLiteral("dono"), "senha-do-dono-2026", &error), qPrintable(error));
    QVERIFY2(web::addUser(c.db(), QStringLiteral("gerente"), "senha-do-gerente", &error), qPrintable(error));

    // Taken after the removal, so caixa1 must show 30 - 1 = 29 sales. Checking that here keeps a
    // faulty journal from being blamed on the page.
    const DaySummary s1 = caixa1.summary(day), s2 = caixa2.summary(day);
    QVERIFY(s1.sales == 29 && s2.sales == 20);
    // Three scopes: an empty value for all counters together, then each selling counter by itself.
    // Each carries the same figures worked out in two ways, from the journals and from the events
    // in the database, for the script to hold against the page.
    QJsonArray scopes;
    for (const auto &[value, terminal, summary] :
         {std::tuple{QString(), QString(), Sum(s1, s2)}, std::tuple{QStringLiteral("Centro/caixa-1"), QStringLiteral("caixa-1"), s1},
          std::tuple{QStringLiteral("Centro/caixa-2"), QStringLiteral("caixa-2"), s2}})
        scopes.append(QJsonObject{{QStringLiteral("onde"), value},
                                  {QStringLiteral("diario"), Figures(summary)},
                                  {QStringLiteral("eventos"), EventSums(c, day, terminal)}});

    // The service, as the owner runs it, through the read-only role.
    QProcess service;
    // Errors go straight through to the test's own output, while standard output stays readable
    // for the line with the address.
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QStringLiteral(QUORBIT_BINARY_DIR "/app/quorbit-hub"),
                  {QStringLiteral("web"), QStringLiteral("--porta"), QStringLiteral("0"), QStringLiteral("--abre"),
                   QStringLiteral("00:00"), QStringLiteral("--fecha"), QStringLiteral("00:00"), QStringLiteral("--silencio"),
                   QStringLiteral("60"), readOnly});
    QVERIFY2(service.waitForStarted(), qPrintable(service.errorString()));
    QString url;
    // Port 0 means the address is known only from the service's own output. "Servindo em " is 12
    // characters long, so mid(12) starts at the address and chopped(1) drops the one character
    // after it. The wait also ends when the service stops, so a failed start does not take the
    // full 20 seconds.
    QVERIFY(QTest::qWaitFor([&] {
        const QString line = QString::fromUtf8(service.readLine()).trimmed();
        if (line.startsWith(QLatin1String("Servindo em ")))
            url = line.mid(12).chopped(1);
        return !url.isEmpty() || service.state() == QProcess::NotRunning;
    }, 20000));
    QVERIFY2(!url.isEmpty(), "the web service did not start");

    // The browser script and its package, installed beside the build.
    QVERIFY(QDir().mkpath(kWork));
    for (const char *f : {"package.json", "package-lock.json", "check.mjs"}) {
        // QFile::copy never overwrites and returns false if the target exists, so the old copy
        // goes first. That way a changed script is picked up on the next run.
        QFile::remove(kWork + QLatin1Char('/') + QLatin1String(f));
        QVERIFY(QFile::copy(kSource + QLatin1Char('/') + QLatin1String(f), kWork + QLatin1Char('/') + QLatin1String(f)));
    }
    // The packages stay in the build folder between runs, so the network is needed only when the
    // folder is absent. The wait allows five minutes.
    if (!QFileInfo::exists(kWork + QStringLiteral("/node_modules/puppeteer-core"))) {
        QProcess npm;
        npm.setWorkingDirectory(kWork);
        npm.setProcessChannelMode(QProcess::MergedChannels);
        npm.start(QStringLiteral("npm"), {QStringLiteral("ci"), QStringLiteral("--no-audit"), QStringLiteral("--no-fund")});
        QVERIFY(npm.waitForFinished(300000));
        QVERIFY2(npm.exitCode() == 0, npm.readAll().constData());
    }

    // The environment variable sends the screenshots to another folder; otherwise they stay in the
    // build tree.
    const QString screens = qEnvironmentVariable("QUORBIT_SCREENS", QStringLiteral(QUORBIT_BINARY_DIR "/tests/web/screens"));
    QVERIFY(QDir().mkpath(screens));
    // All that the script needs to know travels in this object, so its keys are a contract with
    // check.mjs. "silencioso" and "ativo" name a counter as shop/terminal, the same form as "onde"
    // in the scopes.
    const QJsonObject config{{QStringLiteral("url"), url},
                             {QStringLiteral("chromium"), chromium},
                             {QStringLiteral("perfil"), dir.filePath(QStringLiteral("perfil"))},
                             {QStringLiteral("telas"), screens},
                             {QStringLiteral("dia"), day.toString(Qt::ISODate)},
                             {QStringLiteral("usuario"), QStringLiteral("dono")},
                             {QStringLiteral("senha"), QStringLiteral("senha-do-dono-2026")},
                             {QStringLiteral("outro"), QStringLiteral("gerente")},
                             {QStringLiteral("outraSenha"), QStringLiteral("senha-do-gerente")},
                             {QStringLiteral("silencioso"), QStringLiteral("Centro/parado")},
                             {QStringLiteral("ativo"), QStringLiteral("Centro/caixa-1")},
                             {QStringLiteral("escopos"), scopes}};
    QFile file(dir.filePath(QStringLiteral("config.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(config).toJson());
    // Closed before node starts, so that the whole text has left the buffer when the script opens
    // the file.
    file.close();

    QProcess node;
    node.setWorkingDirectory(kWork);
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral("node"), {QStringLiteral("check.mjs"), file.fileName()});
    QVERIFY(node.waitForStarted());
    const bool finished = node.waitForFinished(180000);
    // Read and printed before any check, so the script's report is there after a success and, as
    // far as it got, after a timeout too.
    const QByteArray output = node.readAll();
    qInfo().noquote() << output;
    // Has to come before the QVERIFY2 below, which returns from the function on failure. The limit
    // is three minutes.
    if (!finished)
        node.kill();
    QVERIFY2(finished, "the browser script did not finish");
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QVERIFY2(node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0, output.constData());

    // Asks the service to end and gives it five seconds before it is killed.
    service.terminate();
    if (!service.waitForFinished(5000))
        service.kill();
}

// A QCoreApplication is enough: the pages are drawn by the separate chromium process, so no
// display is needed here.
QTEST_GUILESS_MAIN(TstWebBrowser)
#include "tst_webbrowser.moc"

// The terminal against the PDV simulator, which checks every file it gets.
#include "tests/support/terminalfixture.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QXmlStreamWriter>

using namespace quorbit;

namespace {

const QString kSim = QStringLiteral(QUORBIT_BINARY_DIR "/tools/pdvsim/pdv-sim");

// Builds a file of leaf elements under QUORBIT, or under one group element inside it when group is
// not empty. The leaves come out in the order of the list, which a map would lose. The order
// counts, since the simulator rejects children that are out of sequence.
QByteArray simpleXml(const QList<QPair<QString, QString>> &leaves, const QString &group = QString())
{
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("QUORBIT"));
    if (!group.isEmpty())
        w.writeStartElement(group);
    for (const auto &l : leaves)
        w.writeTextElement(l.first, l.second);
    if (!group.isEmpty())
        w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // The writer is never asked for a document start, so the declaration is put in front by hand.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body;
}

}  // namespace

class TstPdvSim : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void terminalAgainstSimulator();
    void strictStopsOnViolation();

private:
    void startSim(QProcess &p, const TestDataDir &data, const QStringList &extra);
};

void TstPdvSim::init()
{
    // QTest calls init before each test function, so without the program both tests are skipped
    // and not failed.
    if (!QFile::exists(kSim))
        QSKIP("pdv-sim is not built");
}

void TstPdvSim::startSim(QProcess &p, const TestDataDir &data, const QStringList &extra)
{
    QDir().mkpath(data.paths().commandsDir);
    p.start(kSim, QStringList{"--data", data.paths().dataDir, "--strict"} + extra);
    QVERIFY(p.waitForStarted());
    QByteArray out;
    // The expression is evaluated again until it holds, and each pass adds the new output to out,
    // so the word is found even when it arrives in two pieces.
    QTRY_VERIFY2((out += p.readAllStandardOutput()).contains("watching"),
                 (out + p.readAllStandardError()).constData());
}

void TstPdvSim::terminalAgainstSimulator()
{
    TerminalFixture f(TerminalFixture::Bare);
    QProcess sim;
    // Order number 40 and drink count 3 are the start values compared below. The rule 7#1 gives an
    // error to the first command 7 only: two are sent at the end and one notice results.
    startSim(sim, f.data,
             {"--pedido", "40", "--batidos", "3", "--rule", "1:partial:300", "--rule", "7#1:erro:Sem papel"});

    Terminal &t = *f.t;
    QVERIFY(t.FormCreate());
    t.FormShow();
    QCOMPARE(t.counters().NumeroPedido, 40);
    QCOMPARE(t.counters().QtdBatidos, 3);
    QCOMPARE(t.screen().statusSefaz, QStringLiteral("SEFAZ ONLINE"));  // answered half written first

    auto bowl = std::make_shared<TPedido>();
    bowl->FProduto = t.catalogue().ListaBatidos.last();
    bowl->FProduto.classe = 10;
    bowl->FCodigo = QStringLiteral("1");
    bowl->Ftamanho = QStringLiteral("M");
    bowl->Ftotal = Money::fromReais(12.5);
    bowl->Ffrutas = {TInsumo{"FRUTA001", ""}, TInsumo{"", ""}, TInsumo{"FRUTA002", ""}, TInsumo{"FRUTA003", ""}};
    bowl->Fextras = {TExtra{"CSE001", 0, "Granola", R(2), true}, TExtra{"", 0, "", Money(), false}};
    // One object listed twice makes two units: 2 x 12.50 is the 25.00 paid, and the drink count
    // goes from 3 to 5 while the order number goes from 40 to 41.
    t.sale().ListaPedidos = {bowl, bowl};
    t.sale().ListaPagamentos = {TPagamento{R(25.0), 0}};
    t.sale().DescontoNota = Money::fromReais(0.1);
    t.exchange().EnviarComando(99, QStringLiteral("REALIZAR"));
    // Commands 2 and 3 ask for the order number and the drink count again, so the comparison below
    // is with the simulator's figures after the sale.
    t.exchange().EnviarComando(2, QString());
    t.exchange().EnviarComando(3, QString());
    QCOMPARE(t.counters().NumeroPedido, 41);
    QCOMPARE(t.counters().QtdBatidos, 5);

    t.sale().PedidoAtual = bowl;
    t.exchange().EnviarComando(5, QString());

    textfile::writeAtomic(t.paths().data(QStringLiteral("CLI.xml")),
                          simpleXml({{"nome", "Zé Novo"}, {"cpf", "11122233344"}, {"endereco", "Rua A"},
                                     {"complemento", "fundos"}, {"numero", "5"}, {"bairro", "Centro"},
                                     {"cidade", "Niterói"}, {"uf", "RJ"}, {"cep", "24000000"},
                                     {"telefone1", "21999999999"}, {"telefone2", ""}, {"telefone3", ""}}));
    t.exchange().EnviarComando(6, QString());
    t.exchange().EnviarComando(101, QString());
    // The customers are loaded again from the data folder, so the new one is seen there as the
    // fourth and last, with code 4.
    t.catalogue().CarregaClientes(t.paths().dataDir);
    QCOMPARE(t.catalogue().ListaClientes.size(), 4);
    QCOMPARE(t.catalogue().ListaClientes.last().codigo, QStringLiteral("4"));
    QCOMPARE(t.catalogue().ListaClientes.last().nome, QStringLiteral("Zé Novo"));
    QCOMPARE(t.catalogue().ListaClientes.last().complemento, QStringLiteral("fundos"));

    QByteArray stock;
    {
        // The inner block ends the writer before stock is joined to the declaration.
        QXmlStreamWriter w(&stock);
        w.setAutoFormatting(true);
        w.writeStartElement(QStringLiteral("QUORBIT"));
        w.writeStartElement(QStringLiteral("produto"));
        w.writeTextElement(QStringLiteral("codigo"), QStringLiteral("P001"));
        w.writeTextElement(QStringLiteral("quantidade"), QStringLiteral("-3"));
        w.writeEndElement();
        w.writeEndElement();
    }
    textfile::writeAtomic(t.paths().data(QStringLiteral("MOVESTQ.xml")),
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + stock);
    t.exchange().EnviarComando(15, QString());
    QCOMPARE(QDir(t.paths().data(QStringLiteral("pdvsim_log"))).entryList({"MOVESTQ_*.xml"}).size(), 1);

    t.exchange().EnviarComando(9, QStringLiteral("10,5;Troco;"));
    t.exchange().EnviarComando(7, QStringLiteral("2"));
    t.exchange().EnviarComando(7, QStringLiteral("2"));
    QCOMPARE(f.op.notices, QStringList{"Erro ao imprimir cliente: \r\nSem papel"});
    QVERIFY(t.exchange().ListaComandos().isEmpty());

    // Under --strict a broken rule ends the process, so a simulator still running, with nothing on
    // its error output, means that it objected to none of the files. This has to be checked before
    // terminate.
    QCOMPARE(sim.state(), QProcess::Running);
    QCOMPARE(sim.readAllStandardError(), QByteArray());
    sim.terminate();
    sim.waitForFinished();
}

// A command file that breaks the contract ends the simulator under --strict.
void TstPdvSim::strictStopsOnViolation()
{
    TestDataDir data;
    QProcess sim;
    startSim(sim, data, {});
    // Both element names are right and only their order is wrong: texto stands before tipo. The
    // test writes the file itself, with no terminal involved.
    textfile::writeAtomic(data.paths().command(QStringLiteral("COMANDO12.xml")),
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUORBIT><texto/><tipo>1</tipo></QUORBIT>");
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 3);
    QVERIFY(sim.readAllStandardError().contains("COMANDO12.xml: QUORBIT: children [texto,tipo], expected [tipo,texto]"));
    QVERIFY(!QFile::exists(data.paths().command(QStringLiteral("RESPOSTA12.xml"))));
}

QTEST_GUILESS_MAIN(TstPdvSim)
#include "tst_pdvsim.moc"

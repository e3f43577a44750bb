// The readers of outside input over damaged bytes: each inputs once made the
// terminal crash or misbehave.
#include "core/lookups.h"
#include "pdv/exchange.h"
#include "pdv/history.h"

#include <QTest>

using namespace quorbit;

class TstReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void history_data();
    void history();
    void answer();
};

void TstReaders::history_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("linhaErro");
    // A count of order lines far beyond the file reserved memory for all of them.
    QTest::newRow("huge line count")
        << QByteArray("\r\n\r\nCSB001;1;12;15;Mix;CSB001;M;12;0;0;\r\n5;12,00;0,00;0,00;0,00;2000000000;\r\n") << 0;
    // The next order number would not fit.
    QTest::newRow("last order number")
        << QByteArray("\r\n\r\nCSB001;1;12;15;Mix;CSB001;M;12;0;0;\r\n2147483647;12,00;0,00;0,00;0,00;1;\r\n") << 3;
    QTest::newRow("one below the last")
        << QByteArray("\r\n\r\nCSB001;1;12;15;Mix;CSB001;M;12;0;0;\r\n2147483646;12,00;0,00;0,00;0,00;1;\r\n") << -1;
}

void TstReaders::history()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, linhaErro);
    const HistoryRead r = History::readHistory(bytes);
    QCOMPARE(r.linhaErro, linhaErro);
    QCOMPARE(r.vendas.size(), linhaErro < 0 ? 1 : 0);
}

void TstReaders::answer()
{
    const RespostaPDV ok = Exchange::readAnswerBytes(
        "<?xml version=\"1.0\"?><QUORBIT><tipo>99</tipo><resposta>OK</resposta><mensagem>7</mensagem></QUORBIT>");
    QCOMPARE(ok.tipo, QStringLiteral("99"));
    QCOMPARE(ok.mensagem, QStringLiteral("7"));
    const RespostaPDV cut =
        Exchange::readAnswerBytes("<?xml version=\"1.0\"?><QUORBIT><tipo>99</tipo><resposta>OK</resposta><mensagem>7");
    QCOMPARE(cut.tipo, QStringLiteral("-1"));
    QVERIFY(cut.resposta.isEmpty());
    // A file whose tipo is one of the reader's marks answers nothing.
    for (const char *mark : {"-1", "-2"}) {
        const RespostaPDV marked = Exchange::readAnswerBytes(
            QByteArray("<?xml version=\"1.0\"?><QUORBIT><tipo>") + mark
            + "</tipo><resposta>OK</resposta><mensagem>7</mensagem></QUORBIT>");
        QCOMPARE(marked.tipo, QStringLiteral("-1"));
        QVERIFY(marked.resposta.isEmpty() && marked.mensagem.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TstReaders)
#include "tst_readers.moc"

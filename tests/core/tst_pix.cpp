// Static Pix codes: the payload field by field and by its CRC, the keys of
// each kind, the texts cut and stripped, and codes published as examples
// reproduced byte for byte.
#include "core/pix.h"

#include <QtTest>

using namespace quorbit;

// Checks static Pix codes by building a pix::Receiver from raw key, name and city, turning it into
// a payload string and reading that string back field by field. The reading uses the library's own
// parseFields and fieldValue, so publishedExample and the CRC rows, which hold fixed strings,
// anchor the results from outside. Qt Test calls each slot with a _data partner once per row of
// the table that partner fills. The class has no fields, so no slot depends on another having run.
class TstPix : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void publishedExample();
    void crc_data();
    void crc();
    void payload_data();
    void payload();
    void keys_data();
    void keys();
    void noReceiverNoCode_data();
    void noReceiverNoCode();
};

// The example of the Banco Central's "Manual do BR Code"
// (https://www.bcb.gov.br/content/estabilidadefinanceira/spb_docs/ManualBRCode.pdf):
// a random key, no amount, "Fulano de Tal" in BRASILIA, no transaction id.
void TstPix::publishedExample()
{
    // Each field is a two-digit id, a two-digit length and the value. Field 26 nests two more: 00
    // with 14 characters and 01 with 36, each with a 4-character head, so 18 + 40 gives its length
    // of 58.
    const QString published = QStringLiteral(
        "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
        "5913Fulano de Tal6008BRASILIA62070503***63041D3D");
    const pix::Receiver r =
        pix::Receiver::from(QStringLiteral("123e4567-e12b-12d1-a456-426655440000"), QStringLiteral("Fulano de Tal"),
                            QStringLiteral("BRASILIA"));
    // An amount of 0 leaves field 54 out, and an empty order id becomes "***" in field 62.
    // Comparing the whole string also pins the field order and the CRC.
    QCOMPARE(pix::payload(r, 0, QString()), published);
    QVERIFY(pix::crcValid(published));
    // The check value of CRC-16/CCITT-FALSE.
    QCOMPARE(pix::crc16("123456789"), quint16(0x29B1));
}

void TstPix::crc_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("valid");
    // A dynamic code issued by Banco do Brasil's Pix API (homologation), as a
    // user of the GitHub project renatomb/php_qrcode_pix quoted it (thread 19).
    QTest::newRow("Banco do Brasil, dynamic")
        << QStringLiteral("00020101021226920014br.gov.bcb.pix2570qrcodepix-h.bb.com.br/pix/v2/cobv/"
                          "64622d78-4428-4be7-ae34-b5cfa52908c45204000053039865802BR5925EMPRORT AMBIENTAL        "
                          "6008BRASILIA62070503***6304DDB7")
        << true;
    // Only the last CRC digit differs from the published code, D turned into E; the body is
    // intact.
    QTest::newRow("one digit changed")
        << QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
                          "5913Fulano de Tal6008BRASILIA62070503***63041D3E")
        << false;
    // Field 54 with its 5 characters "10.00" is put in, while 1D3D still belongs to the code
    // without an amount.
    QTest::newRow("amount changed, CRC kept")
        << QStringLiteral("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-426655440000520400005303986"
                          "540510.005802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D")
        << false;
    // Field 26 announces 58 characters but only "00" follows, and there is no CRC at the end. The
    // check must answer false on text this short.
    QTest::newRow("cut short") << QStringLiteral("000201265800") << false;
}

void TstPix::crc()
{
    QFETCH(QString, payload);
    QFETCH(bool, valid);
    QCOMPARE(pix::crcValid(payload), valid);
}

void TstPix::payload_data()
{
    // The first five columns are what goes into Receiver::from and payload(), with the amount in
    // whole centavos; the other five are what must be read back.
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("pedido");
    // What the fields hold.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("amount");  // empty: no field 54
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("txid");

    QTest::newRow("telephone, one cent")
        << "+55 (11) 98765-4321" << "Lanchonete Açaí & Cia" << "São Paulo" << qint64(1) << "152"
        << "+5511987654321" << "0.01" << "Lanchonete Acai & Cia" << "Sao Paulo" << "152";
    // The name is cut at 25 characters even inside a word, so "Praia" ends as "Prai". The key is
    // put in lower case.
    QTest::newRow("e-mail, ten reais, long name")
        << "Caixa@SucosDaPraia.com.br" << "Sucos e Vitaminas da Praia do Forte Ltda" << "Florianópolis"
        << qint64(1000) << "7" << "caixa@sucosdapraia.com.br" << "10.00" << "Sucos e Vitaminas da Prai"
        << "Florianopolis" << "7";
    // The city is cut at 15 characters, just before the apostrophe. 123456 centavos become
    // "1234.56" with no thousands separator, and the order id keeps only its plain letters and
    // digits: "Nº 1.234" gives "N1234".
    QTest::newRow("CPF, thousands, long city")
        << "123.456.789-09" << "José Conceição" << "Santa Bárbara d'Oeste" << qint64(123456) << "Nº 1.234"
        << "12345678909" << "1234.56" << "Jose Conceicao" << "Santa Barbara d" << "N1234";
    QTest::newRow("CNPJ, blanks cut")
        << "11.222.333/0001-81" << "  Empório   do   Suco  " << " Niterói " << qint64(999) << "99999"
        << "11222333000181" << "9.99" << "Emporio do Suco" << "Niteroi" << "99999";
    // Letters are valid in a CNPJ and are raised to upper case, the opposite of e-mail and random
    // keys.
    QTest::newRow("alphanumeric CNPJ")
        << "12.abc.345/01de-35" << "Suco Bom" << "Recife" << qint64(2550) << "3"
        << "12ABC34501DE35" << "25.50" << "Suco Bom" << "Recife" << "3";
    QTest::newRow("random key, no amount, no order")
        << "3D7D6A2B-F72F-44C7-BB20-79A94DFF5954" << "Bar" << "Belém" << qint64(0) << ""
        << "3d7d6a2b-f72f-44c7-bb20-79a94dff5954" << "" << "Bar" << "Belem" << "***";
    // The first 25 characters of the name end in a blank, which is dropped too, leaving 24. The
    // order id of 30 characters is cut to 25, A to Y.
    QTest::newRow("name cut at a blank, long order id")
        << "+5521987654321" << "Casa de Sucos Maracujá e Tal" << "Rio de Janeiro" << qint64(1234567)
        << "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123" << "+5521987654321" << "12345.67" << "Casa de Sucos Maracuja e"
        << "Rio de Janeiro" << "ABCDEFGHIJKLMNOPQRSTUVWXY";
}

void TstPix::payload()
{
    QFETCH(QString, chave);
    QFETCH(QString, nome);
    QFETCH(QString, cidade);
    QFETCH(qint64, centavos);
    QFETCH(QString, pedido);
    QFETCH(QString, key);
    QFETCH(QString, amount);
    QFETCH(QString, name);
    QFETCH(QString, city);
    QFETCH(QString, txid);

    const pix::Receiver r = pix::Receiver::from(chave, nome, cidade);
    // Checked first because an invalid receiver gives an empty payload; the message then shows the
    // receiver's own reason.
    QVERIFY2(r.valid(), qPrintable(r.problem()));
    const QString p = pix::payload(r, centavos, pedido);

    // The fields in their order, nothing else.
    QList<pix::Field> fields;
    QVERIFY(pix::parseFields(p, &fields));
    QStringList ids;
    for (const pix::Field &f : fields)
        ids << f.id;
    QStringList expectedIds = {"00", "26", "52", "53", "54", "58", "59", "60", "62", "63"};
    if (amount.isEmpty())
        expectedIds.removeOne(QStringLiteral("54"));
    // Comparing whole lists catches a missing, doubled or misplaced field, which the lookups by id
    // below could pass over.
    QCOMPARE(ids, expectedIds);

    QCOMPARE(pix::fieldValue(p, "00"), QStringLiteral("01"));
    // The slash steps into a nested field: 26/00 is subfield 00 within field 26.
    QCOMPARE(pix::fieldValue(p, "26/00"), QStringLiteral("br.gov.bcb.pix"));
    QCOMPARE(pix::fieldValue(p, "26/01"), key);
    QCOMPARE(pix::fieldValue(p, "52"), QStringLiteral("0000"));
    QCOMPARE(pix::fieldValue(p, "53"), QStringLiteral("986"));
    // Rows without an amount expect "" here, so fieldValue must return an empty string for a field
    // that is absent.
    QCOMPARE(pix::fieldValue(p, "54"), amount);
    QCOMPARE(pix::fieldValue(p, "58"), QStringLiteral("BR"));
    QCOMPARE(pix::fieldValue(p, "59"), name);
    QCOMPARE(pix::fieldValue(p, "60"), city);
    QCOMPARE(pix::fieldValue(p, "62/05"), txid);
    QVERIFY(name.size() <= pix::kMaxName && city.size() <= pix::kMaxCity);

    // The CRC: four upper-case hexadecimal digits over all before them.
    QVERIFY(p.endsWith(QStringLiteral("6304") + pix::fieldValue(p, "63")));
    // Chopping four characters leaves the "6304" head in the text, so the CRC covers its own id
    // and length. The number is padded with zeros: 0x0A3F must appear as "0A3F", not "A3F".
    QCOMPARE(pix::fieldValue(p, "63"),
             QStringLiteral("%1").arg(pix::crc16(p.chopped(4).toLatin1()), 4, 16, QLatin1Char('0')).toUpper());
    QVERIFY(pix::crcValid(p));
    // Plain ASCII through and through, as a banking app reads it.
    for (QChar c : p)
        QVERIFY(c.unicode() >= 0x20 && c.unicode() < 0x7F);
}

void TstPix::keys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    const int invalid = int(pix::KeyKind::Invalid);
    QTest::newRow("telephone, eight digits") << "+55 21 3333-4444" << int(pix::KeyKind::Phone) << "+552133334444";
    // Stripped of symbols this has eleven digits, as many as a CPF; it must neither be completed
    // with +55 nor pass as a CPF.
    QTest::newRow("telephone without +55") << "(11) 98765-4321" << invalid << "";
    QTest::newRow("foreign telephone") << "+1 415 555 0100" << invalid << "";
    QTest::newRow("telephone with letters") << "+55 11 9876-ABCD" << invalid << "";
    QTest::newRow("CPF, digits only") << "12345678909" << int(pix::KeyKind::Cpf) << "12345678909";
    // The first nine digits lead to the check digits 09, as in the row above, so 00 is refused.
    QTest::newRow("CPF, wrong check digit") << "123.456.789-00" << invalid << "";
    // Its check digits are arithmetically right: the weighted sums 54 and 65, times 10 and modulo
    // 11, both give 1. It therefore takes a rule of its own to refuse it.
    QTest::newRow("CPF, one digit repeated") << "111.111.111-11" << invalid << "";
    QTest::newRow("CNPJ, wrong check digit") << "11.222.333/0001-82" << invalid << "";
    // Blanks at the ends are trimmed and the case lowered; a blank inside, two rows down, makes
    // the key invalid.
    QTest::newRow("e-mail") << " Pix@Bar.com " << int(pix::KeyKind::Email) << "pix@bar.com";
    QTest::newRow("e-mail without domain") << "pix@" << invalid << "";
    QTest::newRow("e-mail with a blank") << "pix @bar.com" << invalid << "";
    QTest::newRow("random key cut short") << "123e4567-e12b-12d1-a456-42665544000" << invalid << "";
    QTest::newRow("empty") << "" << invalid << "";
}

void TstPix::keys()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, value);
    const pix::Key k = pix::parseKey(text);
    QCOMPARE(int(k.kind), kind);
    // An invalid key must also come back with an empty value, not with the rejected text.
    QCOMPARE(k.value, value);
}

void TstPix::noReceiverNoCode_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cidade");
    QTest::addColumn<QString>("problem");  // start of the log text
    QTest::newRow("no key") << "" << "Bar" << "Recife" << "Chave Pix inválida (chavePix)";
    QTest::newRow("bad key") << "12345" << "Bar" << "Recife" << "Chave Pix inválida (chavePix)";
    QTest::newRow("no name") << "pix@bar.com" << "" << "Recife" << "Nome do recebedor";
    // The name is not empty as typed, but nothing is left once the accents are stripped; validity
    // depends on the stripped text.
    QTest::newRow("name of accents only") << "pix@bar.com" << "´¨" << "Recife" << "Nome do recebedor";
    QTest::newRow("no city") << "pix@bar.com" << "Bar" << " " << "Cidade do recebedor";
}

void TstPix::noReceiverNoCode()
{
    QFETCH(QString, chave);
    QFETCH(QString, nome);
    QFETCH(QString, cidade);
    QFETCH(QString, problem);
    const pix::Receiver r = pix::Receiver::from(chave, nome, cidade);
    QVERIFY(!r.valid());
    QVERIFY2(r.problem().startsWith(problem), qPrintable(r.problem()));
    // A usable amount and order id do not help: with an invalid receiver the payload is empty,
    // which callers can test for.
    QVERIFY(pix::payload(r, 1000, QStringLiteral("1")).isEmpty());
}

QTEST_GUILESS_MAIN(TstPix)
#include "tst_pix.moc"

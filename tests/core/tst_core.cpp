// Core records, numbers, text files, configuration and theme.
#include "core/catalogue.h"
#include "core/config.h"
#include "core/log.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/paths.h"
#include "core/textfile.h"
#include "core/theme.h"
#include "tests/support/heldfile.h"
#include "tests/support/moneycompare.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace quorbit;

// Checks the core library's rounding, number formats, lookups, text decoding, settings, themes,
// catalogue loaders, log and file access against fixed expected results. Qt Test runs the private
// slots in declared order; where a slot has a partner of the same name ending in _data, the
// partner builds a table first and the slot then runs once per row, fetching the columns by name.
// The class has no data members, so what a test needs is made locally, with files mostly in
// temporary folders that go away at the end of the slot. A failed QCOMPARE or QVERIFY returns from
// the slot at once, so the checks after it do not run for that row.
class TstCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundABNT_data();
    void roundABNT();
    void formats_data();
    void formats();
    void parseAmount_data();
    void parseAmount();
    void lookupsLastMatchWins();
    void lookupsEmpty();
    void frutasDoProduto();
    void fruitCounts();
    void decodeAndSplit_data();
    void decodeAndSplit();
    void cp1252RoundTrip();
    void utf8CheckAgreesWithQt();
    void iniRules();
    void configDefaults();
    void colors_data();
    void colors();
    void themeFile();
    void loaders();
    void loaderErrors_data();
    void loaderErrors();
    void customersReloadReplaces();
    void logFormat();
    void installedDataDir_data();
    void installedDataDir();
    void nativeFolderWithSpaces();
    void fileHeldByAnotherProgram_data();
    void fileHeldByAnotherProgram();
};

// The rows pin down half-to-even rounding at two decimals. On an exact half the kept digit becomes
// even: 2.665 stays at 2.66 and 0.125 at 0.12, while 0.135 goes up to 0.14. Anything clearly past
// the half goes up, as 2.6651 does to 2.67.
void TstCore::roundABNT_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    // The double nearest to 2.675 lies slightly below it, so a plain comparison with the half
    // would round down to 2.67. The row expects it to be treated as a true half, and the odd 7
    // then moves up to 8.
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("2.665") << 2.665 << 2.66;
    QTest::newRow("2.6651") << 2.6651 << 2.67;
    QTest::newRow("0.125") << 0.125 << 0.12;
    QTest::newRow("0.135") << 0.135 << 0.14;
    QTest::newRow("9.999") << 9.999 << 10.00;
    // Negative values mirror the positive ones, away from zero here because 7 is odd.
    QTest::newRow("-2.675") << -2.675 << -2.68;
    QTest::newRow("10.004") << 10.004 << 10.00;
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("1234.5") << 1234.5 << 1234.5;
}

void TstCore::roundABNT()
{
    QFETCH(double, in);
    QFETCH(double, out);
    // QCOMPARE on doubles allows a tiny relative difference, so the result need not match the
    // literal bit for bit.
    QCOMPARE(RoundABNT(in, 2, 0.00001), out);
}

void TstCore::formats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("general");
    QTest::newRow("12.5") << 12.5 << "12,50" << "12,5";
    QTest::newRow("10") << 10.0 << "10,00" << "10";
    QTest::newRow("0") << 0.0 << "0,00" << "0";
    QTest::newRow("7.05") << 7.05 << "7,05" << "7,05";
    // This row separates the two formats: money groups thousands with a dot and has two decimals,
    // while the general form has no grouping and drops trailing zeros.
    QTest::newRow("1234.5") << 1234.5 << "1.234,50" << "1234,5";
    QTest::newRow("-3.25") << -3.25 << "-3,25" << "-3,25";
    // The sum is 0.30000000000000004 as a double, and neither format may show that tail.
    QTest::newRow("0.1+0.2") << (0.1 + 0.2) << "0,30" << "0,3";
}

void TstCore::formats()
{
    QFETCH(double, value);
    QFETCH(QString, money);
    QFETCH(QString, general);
    QCOMPARE(FormatMoney(Money::fromReais(value)), money);
    QCOMPARE(FormatGeneral(value), general);
}

// The accepted syntax is digits with at most one decimal comma. A dot is refused rather than read
// as a decimal or thousands mark, and a leading blank is not trimmed. Digits before the comma may
// be missing (",5" is 0.5), but a comma alone is no number.
void TstCore::parseAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "12,50" << true << 12.5;
    QTest::newRow("integer") << "7" << true << 7.0;
    QTest::newRow("dot") << "12.50" << false << 0.0;
    QTest::newRow("letter") << "1a" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("lone comma") << "," << false << 0.0;
    QTest::newRow("comma first") << ",5" << true << 0.5;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("blank") << " 1" << false << 0.0;
}

void TstCore::parseAmount()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = -1;
    QCOMPARE(ParseAmount(text, &v), ok);
    // The output value is compared on success alone, so this test sets no rule for what a refused
    // text leaves in v.
    if (ok)
        QCOMPARE(v, value);
}

// Every list here holds two records with the same key, and the later one must be returned. A
// lookup that stopped at the first match would fail, as would any change that lets early rows win
// over rows appended later.
void TstCore::lookupsLastMatchWins()
{
    QList<TProduto> ps{{"A", 1, R(1), R(2), R(0), ""}, {"A", 2, R(3), R(4), R(0), ""}};
    QCOMPARE(LocalizarProduto("A", ps).classe, 2);
    QList<TForma> fs{{"Dinheiro", 0, 0}, {"Outro", 0, 5}};
    QCOMPARE(LocalizarForma(0, fs).nome, QStringLiteral("Outro"));
    QList<TClasse> cs{{"3", "x"}, {"3", "y"}};
    // The class code is text in the record but a number in the call, so the lookup has to convert
    // it.
    QCOMPARE(LocalizarClasse(3, cs).nome, QStringLiteral("y"));
    QList<TInsumo> is{{"F1", "a"}, {"F1", "b"}};
    QCOMPARE(LocalizarInsumo("F1", is).nome, QStringLiteral("b"));
    QList<TExtra> es{{"E", 0, "a", R(1), false}, {"E", 0, "b", R(2), false}};
    QCOMPARE(LocalizarExtra("E", es).extra, QStringLiteral("b"));
}

// Two cases that are easy to confuse: a code absent from a filled list gives back a blank record
// without an error, whereas an empty list raises, because it means the table was not loaded.
void TstCore::lookupsEmpty()
{
    QList<TProduto> ps{{"A", 1, R(1), R(2), R(0), ""}};
    const TProduto p = LocalizarProduto("Z", ps);
    QVERIFY(p.codigo.isEmpty());
    QCOMPARE(p.precoM, 0.0);
    QCOMPARE(p.classe, 0);
    try {
        LocalizarProduto("A", {});
        // QFAIL records the failure and returns; reaching it means that no exception came.
        QFAIL("an empty list must raise");
    } catch (const QuorbitError &e) {
        QCOMPARE(e.message(), QStringLiteral("Componente não carregado : 'Batidos'"));
    }
    // A class code that is not a number raises, even though the list is not empty.
    QList<TClasse> bad{{"x", "y"}};
    QVERIFY_THROWS_EXCEPTION(QuorbitError, LocalizarClasse(1, bad));
}

// Fruits are handled in blocks of eight slots per list element, with unused slots kept as records
// with an empty code. The size of the result therefore says nothing about how many fruits there
// are; ContarFrutasProduto counts the filled slots.
void TstCore::frutasDoProduto()
{
    QList<TInsumoProduto> l;
    TInsumoProduto a{"P", {}};
    // Slots 0 to 2 get the codes F0 to F2 and slots 3 to 7 stay empty, hence 8 entries but a count
    // of 3 below.
    for (int i = 0; i < 8; ++i)
        a.fruta.append(TInsumo{i < 3 ? QStringLiteral("F%1").arg(i) : QString(), QString()});
    l.append(a);
    QCOMPARE(FrutasDoProduto("P", l).size(), 8);
    QCOMPARE(FrutasDoProduto("Q", l).size(), 0);
    QCOMPARE(ContarFrutasProduto("P", l), 3);
    l.append(a);
    // Unlike the single-record lookups, a repeated product code adds up: two elements of eight
    // give 16 entries.
    QCOMPARE(FrutasDoProduto("P", l).size(), 16);
    // An element of fewer than eight entries is padded to eight.
    QList<TInsumoProduto> s{{"S", {{"F1", ""}, {"F2", ""}}}};
    QCOMPARE(FrutasDoProduto("S", s).size(), 8);
    QList<TInsumoProduto> empty{{"E", QList<TInsumo>(8)}};
    QCOMPARE(ContarFrutasProduto("E", empty), 0);
}

// ContarFrutasPedido skips empty slots, while UltimaFrutaPedido gives the zero-based position of
// the last filled one. With F1, empty, F3 the count is 2 and the position is also 2, being the
// third slot.
void TstCore::fruitCounts()
{
    TPedido p;
    QCOMPARE(UltimaFrutaPedido(p), 0);
    p.Ffrutas = {{"F1", ""}, {"", ""}, {"F3", ""}};
    QCOMPARE(ContarFrutasPedido(p), 2);
    QCOMPARE(UltimaFrutaPedido(p), 2);
    p.Ffrutas = {{"F1", ""}, {"", ""}};
    // A result of 0 is ambiguous: it comes both from an order with no fruits, as at the start, and
    // from one whose last fruit sits in the first slot.
    QCOMPARE(UltimaFrutaPedido(p), 0);
    p.Fextras = {{"CSE004", 0, "", Money(), true}, {"CSE001", 0, "", Money(), true}, {"CSE004", 0, "", Money(), true}};
    QCOMPARE(ContarExtrasCSE004(p), 2);
}

// The rows cover the choice of encoding from the bytes and the splitting into lines. CRLF, LF and
// a lone CR all end a line. A line end at the very end of the text does not add an empty last
// line, but a blank line in the middle is kept.
void TstCore::decodeAndSplit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // The letter a is written as \x61 because a hex escape takes in all the hex digits that
    // follow, and \xe7a would be read as one oversized character.
    QTest::newRow("cp1252 crlf") << QByteArray("A\xe7\x61\xed;1\r\nB\r\n") << QStringList{"Açaí;1", "B"};
    QTest::newRow("utf8 bom lf") << QByteArray("\xEF\xBB\xBF\xC3\xA7\nx") << QStringList{"ç", "x"};
    // The length is given because the text contains zero bytes, at which QByteArray would
    // otherwise stop. The literal is split after \xFE so that the a is not taken as part of the
    // escape.
    QTest::newRow("utf16le") << QByteArray("\xFF\xFE" "a\0\r\0b\0", 8) << QStringList{"a", "b"};
    QTest::newRow("utf16be") << QByteArray("\xFE\xFF\0a\0\n\0b", 8) << QStringList{"a", "b"};
    QTest::newRow("cr only") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("blank line kept") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("euro") << QByteArray("\x80") << QStringList{QString(QChar(0x20AC))};
    // No mark: valid UTF-8 is UTF-8 (Notepad's default), anything else Windows-1252.
    QTest::newRow("utf8 no bom") << QByteArray("nomePix=A\xC3\xA7\x61\xC3\xAD & S\xC3\xA3o Jo\xC3\xA3o\r\n")
                                 << QStringList{"nomePix=Açaí & São João"};
    QTest::newRow("cp1252 with a lead byte") << QByteArray("S\xE3o Jo\xE3o") << QStringList{"São João"};
    // C3 opens a two-byte sequence that never comes, so the whole text falls back to Windows-1252,
    // where C3 is Ã.
    QTest::newRow("utf8 cut short is cp1252") << QByteArray("a\xC3") << QStringList{"aÃ"};
    // C0 AF would be a two-byte form of the slash, which UTF-8 forbids, so it too is read as two
    // Windows-1252 characters.
    QTest::newRow("overlong is cp1252") << QByteArray("\xC0\xAF") << QStringList{"À¯"};
    QTest::newRow("utf8 euro") << QByteArray("\xE2\x82\xAC 1,50") << QStringList{"€ 1,50"};
}

void TstCore::decodeAndSplit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(textfile::splitLines(textfile::decode(bytes)), lines);
}

// The check that tells UTF-8 from Windows-1252 stops at the first byte that
// cannot be UTF-8; it says what Qt's decoder says of the whole text: the
// edges of the encoding, then random texts built from them.
void TstCore::utf8CheckAgreesWithQt()
{
    auto qtSays = [](const QByteArray &b) {
        // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder
        // would keep the partial bytes and wait for more input.
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The assignment to a QString is what runs the decoding, since decode() returns a lazy
        // object. Without it hasError() would be asked before any byte was looked at.
        const QString text = d.decode(b);
        return !d.hasError();
    };
    const QList<QByteArray> pieces{
        "a", "\xC3\xA7", "\xE2\x82\xAC", "\xF0\x9F\x8D\x93",   // 1 to 4 bytes
        "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF",  // the edges
        "\xC0\xAF", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",             // overlong
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xED\x9F\xBF",                          // surrogates, and just below
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\x80", "\xE3", "\xE7\x61",  // beyond, stray, cut
    };
    for (const QByteArray &p : pieces)
        QVERIFY2(textfile::isUtf8(p) == qtSays(p), p.toHex().constData());
    // A fixed seed gives the same texts on every run, so a failure can be repeated; the hex dump
    // in the message shows the bytes.
    QRandomGenerator random(20270105);
    for (int i = 0; i < 20000; ++i) {
        QByteArray b;
        // Zero to five pieces are joined, so the empty text is covered too. Pieces that are
        // invalid alone can become valid together: E3, 80, 80 forms one three-byte character.
        for (int n = int(random.bounded(6)); n > 0; --n)
            b += pieces.at(int(random.bounded(pieces.size())));
        // About one text in four loses its last byte, which often leaves a sequence cut short,
        // such as C3 A7 becoming C3.
        if (random.bounded(4) == 0 && !b.isEmpty())
            b.chop(1);
        QVERIFY2(textfile::isUtf8(b) == qtSays(b), b.toHex().constData());
    }
}

void TstCore::cp1252RoundTrip()
{
    // The dash and the euro sign matter here: Windows-1252 keeps them at 96 and 80 (hex), a range
    // Latin-1 uses for control codes, so a Latin-1 conversion would fail this test.
    const QString s = QStringLiteral("Açaí – R$ 1.234,50 €");
    QCOMPARE(textfile::decodeCp1252(textfile::encodeCp1252(s)), s);
}

// Sections and keys match in any letter case, and blanks around keys and values are dropped. A
// switch is on for a non-zero number, so 2 turns it on, while words such as true and yes leave it
// off.
void TstCore::iniRules()
{
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "[config]\r\nUSADELIVERY = 2\r\nbsenhagaveta=0x0\r\npromo1=true\r\npromo2=yes\r\ntimeout=$10\r\n"
        "valorDelivery=5.50\r\nperguntaImpressao=  1  \r\ntema=  verde  \r\n[OTHER]\r\npromo3=1\r\n"));
    const Config c = Config::fromIni(ini);
    QCOMPARE(c.usaDelivery, true);
    // This switch is on when the file is missing, as configDefaults shows, so false here proves
    // that the 0x0 line was taken into account.
    QCOMPARE(c.bSenhaGaveta, false);
    QCOMPARE(c.promo1, false);
    QCOMPARE(c.promo2, false);
    // promo3 is set to 1 under another section and must not leak into the settings.
    QCOMPARE(c.promo3, false);
    // The $ prefix marks a hexadecimal number, so $10 is 16.
    QCOMPARE(c.timeOut, 16);
    // An amount with a dot is not accepted and falls to 0; the same amount with a comma is read as
    // 5.5 below.
    QCOMPARE(c.valorDelivery, 0.0);
    QCOMPARE(c.perguntaImpressao, true);
    QCOMPARE(c.tema, QStringLiteral("verde"));
    const IniFile ok = IniFile::fromText(QStringLiteral("[CONFIG]\nvalorDelivery=5,50\nx=") + QString(3000, 'a'));
    QCOMPARE(Config::fromIni(ok).valorDelivery, 5.5);
    // Long values are cut: of the 3000 characters written, 2047 come back.
    QCOMPARE(ok.readString("CONFIG", "x", "").size(), 2047);
}

// A missing file is no error: load() returns a usable Config. Several switches start on, the
// password prompts among them, so a blanket default of false would change behaviour.
void TstCore::configDefaults()
{
    const Config c = Config::load(QStringLiteral("/nonexistent/QuorbitConfig.ini"));
    QCOMPARE(c.timeOut, 10000);
    QCOMPARE(c.tema, QStringLiteral("lunabela"));
    QVERIFY(c.bSenhaGaveta && c.bSenhaCancelaCupom && c.bSenhaSangSup && c.ativaBlur && c.olddash && c.lunabela);
    QVERIFY(!c.senhaDescAcres && !c.usaDelivery && !c.modoTeste && !c.promo5 && !c.att_waffle);
    QCOMPARE(c.valorDelivery, 0.0);
}

// Colours are 32-bit values with alpha in the top byte. Hexadecimal may start with #, x or $, bare
// digits are decimal, and names work with or without the cla prefix.
void TstCore::colors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("value");
    QTest::newRow("#8") << "#FFE32155" << true << 0xFFE32155u;
    // Six digits do not imply an opaque colour: the missing alpha byte stays 00, so this one is
    // fully transparent.
    QTest::newRow("#6 transparent") << "#E32155" << true << 0x00E32155u;
    QTest::newRow("x") << "x00000000" << true << 0u;
    QTest::newRow("$") << "$FF00FF00" << true << 0xFF00FF00u;
    QTest::newRow("decimal") << "4294967295" << true << 0xFFFFFFFFu;
    QTest::newRow("claWhite") << "claWhite" << true << 0xFFFFFFFFu;
    QTest::newRow("Red") << "Red" << true << 0xFFFF0000u;
    // Nine digits would not fit in 32 bits and are refused, not truncated.
    QTest::newRow("9 digits") << "#FFFFFFFFF" << false << 0u;
    QTest::newRow("bad") << "azulado" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
}

void TstCore::colors()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(uint, value);
    TAlphaColor c = 0;
    QCOMPARE(ParseAlphaColor(text, &c), ok);
    if (ok)
        QCOMPARE(c, value);
}

void TstCore::themeFile()
{
    TTheme t;
    ApplyThemeLines("lunabela", {"lightColor=#FFE32155", "logoImage=C:\\a=b.png", "other=1"}, "t", &t);
    QCOMPARE(t.lightColor, 0xFFE32155u);
    QCOMPARE(t.mediColor, 0u);
    // The value ends at the second equals sign, so C:\a=b.png is kept as C:\a. Keys the theme does
    // not know, like other, pass without an error.
    QCOMPARE(t.logoImage, QStringLiteral("C:\\a"));
    QCOMPARE(t.name, QStringLiteral("lunabela"));
    TTheme e;
    ApplyThemeLines("lunabela", {}, "t", &e);
    // With no lines at all the theme is left without a name, even though one was passed in.
    QVERIFY(e.name.isEmpty());
    TTheme b;
    try {
        ApplyThemeLines("x", {"mediColor=#FF000000", "darkColor=verdinho"}, "Temas/x.fmt", &b);
        QFAIL("a bad colour must raise");
    } catch (const QuorbitError &err) {
        // The message has to carry the source name given by the caller and the line number counted
        // from 1; the bad colour is in the second entry.
        QVERIFY(err.message().contains("Temas/x.fmt"));
        QVERIFY(err.message().contains("linha 2"));
    }
    TestDataDir d;
    QVERIFY_THROWS_EXCEPTION(QuorbitError, CarregarTema(d.paths().themesDir, "nenhum"));
}

// Loads the default data set with one replaced file, and checks which list and which field the
// values end up in.
void TstCore::loaders()
{
    TestDataDir d;
    d.writeDefaults();
    // This row has three prices and two surplus fields. The prices land in precoT, precoM and
    // precoG in that order, and the surplus is ignored.
    d.write("Waffles.txt", {"CSB001;30;1,00;2,00;3,00;extra;fields"});
    Catalogue c;
    const QString dir = d.paths().dataDir;
    c.CarregarClasses(dir);
    c.CarregarBatidos(dir);
    // Waffles go into ListaBatidos along with the products already there. Since lookups return the
    // last match, loading them after CarregarBatidos lets a waffle row win over an earlier row
    // with the same code.
    c.CarregarWaffles(dir);
    c.CarregarBatidoFrutas(dir);
    c.CarregarFormas(dir);
    c.CarregarSenhasSup(dir);
    const TProduto w = LocalizarProduto("CSB001", c.ListaBatidos);
    QCOMPARE(w.precoT, 1.0);
    QCOMPARE(w.precoM, 2.0);
    QCOMPARE(w.precoG, 3.0);
    QCOMPARE(c.ListaBatidos.first().precoM, 12.0);
    QCOMPARE(c.ListaBatidos.first().precoG, 15.0);
    // Rows of Batidos.txt carry two prices, for M and G, so precoT stays at zero.
    QCOMPARE(c.ListaBatidos.first().precoT, 0.0);
    QCOMPARE(ContarFrutasProduto("CSB034", c.ListaBatidoFrutas), 0);
    QCOMPARE(c.ListaFormas[3].id, 3);
    QCOMPARE(c.ListaFormas[3].tipo, 2);
    QCOMPARE(c.ListaSenhasSup.size(), 1);
    QCOMPARE(c.ListaClasses[2].nome, QStringLiteral("Batido da Manhã"));
}

// The kept column is the number of records expected in the list after the error. With a bad third
// row the first two remain, so a failed load is not rolled back.
void TstCore::loaderErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("needle");
    QTest::newRow("too short") << "Batidos.txt" << QStringList{"A;1;2,00;3,00", "B;1;2,00"} << 1 << "linha 2";
    QTest::newRow("dot amount") << "Batidos.txt" << QStringList{"A;1;2.00;3,00"} << 0 << "linha 1";
    // The third price holds a capital letter O in place of a zero.
    QTest::newRow("letter in price") << "Batidos.txt" << QStringList{"A;1;2,00;3,00", "B;1;2,00;3,00", "C;1;1O,00;3,00"}
                                     << 2 << "linha 3";
    QTest::newRow("class not integer") << "Batidos.txt" << QStringList{"A;x;2,00;3,00"} << 0 << "linha 1";
    QTest::newRow("blank line") << "Batidos.txt" << QStringList{"A;1;2,00;3,00", ""} << 1 << "linha 2";
    // With no file name the test writes nothing, and the error must then name the file that could
    // not be read.
    QTest::newRow("missing") << "" << QStringList{} << 0 << "Batidos.txt";
}

void TstCore::loaderErrors()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(int, kept);
    QFETCH(QString, needle);
    TestDataDir d;
    if (!file.isEmpty())
        d.write(file, lines);
    Catalogue c;
    try {
        c.CarregarBatidos(d.paths().dataDir);
        QFAIL("loading must stop");
    } catch (const QuorbitError &e) {
        QVERIFY2(e.message().contains("Batidos.txt"), qPrintable(e.message()));
        QVERIFY2(e.message().contains(needle), qPrintable(e.message()));
    }
    QCOMPARE(c.ListaBatidos.size(), kept);
}

// Loading customers again must clear the earlier ones: 3 records, then 1. If the loader appended,
// the second check would see 4.
void TstCore::customersReloadReplaces()
{
    TestDataDir d;
    d.writeDefaults();
    Catalogue c;
    c.CarregaClientes(d.paths().dataDir);
    QCOMPARE(c.ListaClientes.size(), 3);
    QCOMPARE(c.ListaClientes[0].nome, QStringLiteral("JOÃO DA SILVA"));
    d.write("Clientes.txt", {"9;Z;;;;;;;;;;"});
    c.CarregaClientes(d.paths().dataDir);
    QCOMPARE(c.ListaClientes.size(), 1);
}

void TstCore::logFormat()
{
    TestDataDir d;
    const QDateTime when(QDate(2026, 1, 5), QTime(14, 3, 59));
    // The log takes its clock as a function, so a fixed time makes the stamp predictable.
    Log log(d.paths().logFile, [&] { return when; });
    for (int i = 0; i < 10; ++i)
        log.log(QStringLiteral("Setup iniciado"));
    QFile f(d.paths().logFile);
    // The file is opened without text mode, so the CRLF pairs are seen as stored. The log object
    // is still alive here, which means a line must be on disk by the time log() returns.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QCOMPARE(all.count("\r\n"), 10);
    QVERIFY(all.startsWith("[05/01/2026 14:03:59] : Setup iniciado\r\n"));
    // A line break inside a message becomes CRLF, but the second line gets no time stamp of its
    // own.
    QCOMPARE(Log::format(when, "a\nb"), QStringLiteral("[05/01/2026 14:03:59] : a\r\nb\r\n"));
    Log nowhere(QStringLiteral("/nonexistent/dir/log.txt"));
    // The folder does not exist, and the check is simply that the call returns: a log that cannot
    // be written must not stop the program.
    nowhere.log(QStringLiteral("lost silently"));
}

// Started without --data: the folder beside the program when it is there;
// on Windows, without one, the installed terminal's under %ProgramData%
// (never Program Files, where the program is).
void TstCore::installedDataDir_data()
{
    QTest::addColumn<bool>("besideExists");
    QTest::addColumn<bool>("installed");
    const bool windows =
#ifdef Q_OS_WIN
        true;
#else
        false;
#endif
    QTest::newRow("a folder beside the program") << true << false;
    QTest::newRow("none beside it") << false << windows;
}

void TstCore::installedDataDir()
{
    QFETCH(bool, besideExists);
    QFETCH(bool, installed);
    QTemporaryDir root;
    const QString exeDir = root.filePath(QStringLiteral("Program Files/Quorbit"));
    QVERIFY(QDir().mkpath(exeDir));
    if (besideExists)
        QVERIFY(QDir().mkpath(exeDir + QStringLiteral("/quorbit_module")));
    // The environment belongs to the whole process, so the old value is kept and put back before
    // the comparison, which would return early on a failure.
    const QByteArray before = qgetenv("ProgramData");
    qputenv("ProgramData", QDir::toNativeSeparators(root.filePath(QStringLiteral("Program Data"))).toLocal8Bit());
    // The namespace is spelled out because inside this class the bare name would find the test
    // method instead.
    const QString dir = quorbit::installedDataDir(QDir::toNativeSeparators(exeDir));
    qputenv("ProgramData", before);
    // An empty result stands for no installed folder to use. The Program Data folder is never
    // created here, so the path is expected even when nothing exists there yet.
    QCOMPARE(dir, installed ? root.filePath(QStringLiteral("Program Data/Quorbit/quorbit_module")) : QString());
}

// A folder named the way Windows names it (backslashes, spaces, "Program
// Data"): the paths are kept with '/' and its files are written and read there.
void TstCore::nativeFolderWithSpaces()
{
    QTemporaryDir root;
    const QString base = root.filePath(QStringLiteral("Program Data/Quorbit Bar"));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/quorbit_module/Comandos")));
    // toNativeSeparators changes the slashes on Windows alone; elsewhere the same text passes
    // through.
    const Paths p = Paths::fromBase(QDir::toNativeSeparators(base));
    QCOMPARE(p.dataDir, base + QStringLiteral("/quorbit_module/"));
    QCOMPARE(p.commandsDir, base + QStringLiteral("/quorbit_module/Comandos/"));
    // The log sits in the base folder, next to the module folder and not inside it.
    QCOMPARE(p.logFile, base + QStringLiteral("/logQuorbitModule.txt"));
    QString error;
    // The file is written through command() and read back through commandsDir with native
    // separators, so both ways of building the path must lead to the same file.
    QVERIFY2(textfile::writeAtomic(p.command(QStringLiteral("COMANDO1.xml")), "<a/>", &error), qPrintable(error));
    QByteArray bytes;
    QVERIFY2(textfile::readBytes(QDir::toNativeSeparators(p.commandsDir + QStringLiteral("COMANDO1.xml")), &bytes, &error),
             qPrintable(error));
    QCOMPARE(bytes, QByteArray("<a/>"));
}

// A file another program holds open without sharing (the PDV reading the
// orders file, an antivirus) is read and replaced once it lets go, never
// given up at the first refusal.
void TstCore::fileHeldByAnotherProgram_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("read") << false;
    QTest::newRow("replace") << true;
}

void TstCore::fileHeldByAnotherProgram()
{
#ifndef Q_OS_WIN
    QSKIP("files are held open without sharing on Windows only");
#else
    QFETCH(bool, replace);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Peds.txt"));
    auto held = std::make_unique<HeldFile>(path, QByteArray("before\r\n"));
    QVERIFY(held->held());
    QFile probe(path);
    // Without this check the test could pass with a file that was never locked. The thread starts
    // afterwards, so the lock cannot be gone yet.
    QVERIFY(!probe.open(QIODevice::ReadOnly));  // the program holds it now
    // It lets go a moment later, from another thread: the call below waits meanwhile.
    QThread *letGo = QThread::create([&held] {
        QThread::msleep(300);
        held->release();
    });
    letGo->start();
    QString error;
    QByteArray bytes;
    if (replace) {
        QVERIFY2(textfile::writeAtomic(path, "after\r\n", &error), qPrintable(error));
        QVERIFY(textfile::readBytes(path, &bytes, &error));
        QCOMPARE(bytes, QByteArray("after\r\n"));
    } else {
        QVERIFY2(textfile::readBytes(path, &bytes, &error), qPrintable(error));
        QCOMPARE(bytes, QByteArray("before\r\n"));
    }
    // Destroying a QThread that is still running aborts the program, so the thread is joined
    // before it is deleted.
    letGo->wait();
    delete letGo;
#endif
}

// The guiless main creates a QCoreApplication, so the tests need no display. The moc file is
// included below because a Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TstCore)
#include "tst_core.moc"

// The demo data folder shipped with the terminal: it must load with every
// catalogue loader and hold every code and class the menu, the dialogs, the
// order rules and the promotions are wired to.
#include "tests/support/moneycompare.h"
#include "core/catalogue.h"
#include "core/config.h"
#include "core/lookups.h"
#include "core/menu.h"
#include "core/pix.h"
#include "core/textfile.h"
#include "core/theme.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

using namespace quorbit;

namespace {

// The trailing slash matters: file names are appended straight to this string, as in kDemoDir +
// name, so without it every path built here would be wrong.
const QString kDemoDir = QStringLiteral(QUORBIT_SOURCE_DIR "/demo/quorbit_module/");

// Both ends are included and the number is padded with zeros to the given width: codes("CSC", 1,
// 10) runs from CSC001 to CSC010, while a width of 2 gives codes such as CSEB01. A start above the
// end gives an empty list.
QStringList codes(const char *prefix, int from, int to, int width = 3)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, width, 10, QLatin1Char('0'));
    return out;
}

// The product buttons of the menu, the products of the day's specials and the
// buttons of the waffle and coffee dialogs.
QStringList menuCodes()
{
    QStringList out;
    // Buttons of the other kinds carry codes of their own, such as BOA007 or btn_coffee, which are
    // not product codes. They are left out here, and their products come from kSpecials,
    // waffleCodes() and the CSC range instead.
    for (const MenuGroup &g : menu::builtin().groups)
        for (const MenuButton &b : g.buttons)
            if (menu::kindOf(b.code) == MenuButtonKind::Product)
                out << b.code;
    return out;
}
// Some of these are also product buttons of the menu and get checked twice, which does no harm.
// CSB054 and CSB055 are not among the buttons tst_menu.cpp expects, so this list is what brings
// them into the check.
const QStringList kSpecials{"CSB002", "CSB007", "CSB024", "CSB054", "CSB005", "CSB055", "CSB045"};
QStringList waffleCodes()
{
    // The range is split because CSW005 must not exist; everyButtonHasAProduct() checks that it is
    // absent.
    return codes("CSW", 1, 4) + codes("CSW", 6, 13);
}

}  // namespace

// Qt Test calls initTestCase() first, then the other slots in the order they are declared, all on
// one object. The catalogue is loaded once and the later slots only read it. If loading fails, Qt
// Test skips the remaining slots, so none of them runs on a half-filled catalogue. The checks on
// file bytes, the menu file, the settings and the themes go back to the folder itself.
class TstDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void filesAreWindows1252WithCrLf();
    void everyButtonHasAProduct();
    void menuFileIsTheBuiltinMenu();
    void wiredProductClasses_data();
    void wiredProductClasses();
    void everyRuleClassHasAProduct();
    void fruitsAndDefaults();
    void extras();
    void formas();
    void supervisorAndCustomers();
    void config();
    void themes();

private:
    Catalogue cat;
};

void TstDemo::initTestCase()
{
    QVERIFY(QFileInfo::exists(kDemoDir));
    // A loader reports a bad file by throwing QuorbitError. Catching it here turns it into a
    // normal test failure that shows the loader's message, instead of an exception leaving the
    // slot.
    try {
        cat.CarregarClasses(kDemoDir);
        cat.CarregarBatidos(kDemoDir);
        cat.CarregarWaffles(kDemoDir);
        cat.CarregarProdutos(kDemoDir);
        cat.CarregarFrutas(kDemoDir);
        cat.CarregarExtras(kDemoDir);
        cat.CarregarExtrasBase(kDemoDir);
        cat.CarregarBatidoFrutas(kDemoDir);
        cat.CarregarFormas(kDemoDir);
        cat.CarregarSenhasSup(kDemoDir);
        cat.CarregaClientes(kDemoDir);
    } catch (const QuorbitError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // This list has its own check because no other slot reads it; the rest look products up in
    // ListaBatidos, waffles and coffees included.
    QVERIFY(!cat.ListaProdutos.isEmpty());
}

void TstDemo::filesAreWindows1252WithCrLf()
{
    QDir dir(kDemoDir);
    QStringList files = dir.entryList({"*.txt", "*.ini"}, QDir::Files);
    // entryList() returns bare names, so the subfolder is put back in front and the loop below can
    // open both kinds of file from kDemoDir.
    for (const QString &t : QDir(kDemoDir + "Temas").entryList({"*.fmt"}, QDir::Files))
        files << "Temas/" + t;
    // Without a minimum, an empty or badly filtered folder would give the loop nothing to check
    // and the test would pass.
    QVERIFY(files.size() >= 13);
    for (const QString &name : files) {
        QFile f(kDemoDir + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF"),
                 qPrintable(name + ": byte-order mark"));
        QVERIFY2(bytes.endsWith("\r\n"), qPrintable(name));
        // Equal counts mean that no line feed stands alone, and the next line says the same for
        // carriage returns. "a\nb\r\n" has two line feeds but one CRLF pair and fails here;
        // "a\rb\r\n" passes here and fails on the next line.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        // Accented names are single Windows-1252 bytes, never UTF-8 sequences ("Ã" + another byte).
        const QString text = textfile::decode(bytes);
        QCOMPARE(textfile::encodeCp1252(text), bytes);
        // In UTF-8 "á" is the bytes C3 A1, and C3 read as Windows-1252 is "Ã". The check therefore
        // also bars a genuine capital "Ã" from the demo files.
        QVERIFY2(!text.contains(QChar(0xC3)), qPrintable(name + ": UTF-8 text"));
    }
}

void TstDemo::everyButtonHasAProduct()
{
    for (const QString &c : menuCodes() + kSpecials) {
        // A code that is not found comes back as a product with an empty codigo, so comparing
        // codigo with the code asked for is the test of presence.
        const TProduto p = LocalizarProduto(c, cat.ListaBatidos);
        QVERIFY2(p.codigo == c, qPrintable(c));
        // These products are priced in two sizes, and precoT must stay zero; only the waffles
        // below need all three prices.
        QVERIFY2(p.precoM > Money() && p.precoG > Money() && p.precoT.isZero(), qPrintable(c));
    }
    QVERIFY(LocalizarProduto("CSB035", cat.ListaBatidos).codigo.isEmpty());
    for (const QString &c : waffleCodes()) {
        const TProduto p = LocalizarProduto(c, cat.ListaBatidos);
        QVERIFY2(p.codigo == c, qPrintable(c));
        // Waffles.txt: traditional, mix 1, mix 2.
        QVERIFY2(p.precoT > Money() && p.precoM > p.precoT && p.precoG > p.precoM, qPrintable(c));
    }
    QVERIFY(LocalizarProduto("CSW005", cat.ListaBatidos).codigo.isEmpty());
    for (const QString &c : codes("CSC", 1, 10)) {
        const TProduto p = LocalizarProduto(c, cat.ListaBatidos);
        QVERIFY2(p.codigo == c && p.precoM > Money(), qPrintable(c));
        // A coffee line is named after its class.
        QVERIFY2(!LocalizarClasse(p.classe, cat.ListaClasses).nome.isEmpty(), qPrintable(c));
    }
    // Every product's class is listed, and no code is there twice.
    QSet<QString> seen;
    for (const TProduto &p : cat.ListaBatidos) {
        // A lookup by code hands back a single product, so a repeated line would pass the checks
        // above. Testing before inserting makes the second copy fail.
        QVERIFY2(!seen.contains(p.codigo), qPrintable(p.codigo));
        seen.insert(p.codigo);
        QVERIFY2(!LocalizarClasse(p.classe, cat.ListaClasses).codigo.isEmpty(), qPrintable(p.codigo));
    }
}

void TstDemo::menuFileIsTheBuiltinMenu()
{
    // The demo's Cardapio.txt is the built-in menu, written as the terminal
    // writes it, and loads against the demo catalogue.
    QByteArray bytes;
    QVERIFY(textfile::readBytes(kDemoDir + menu::kFileName, &bytes));
    // The comparison is byte for byte, so a change to a caption, a heading or the order in
    // menu::builtin() needs the same change in the demo file.
    QCOMPARE(bytes, menu::write(menu::builtin()));
    QSet<QString> products;
    for (const TProduto &p : cat.ListaBatidos)
        products.insert(p.codigo);
    Menu m;
    try {
        // Loading can fail in two ways, by returning false or by throwing, and both must fail the
        // test. The codes passed in are the demo catalogue's own, not a made-up set.
        QVERIFY(menu::load(kDemoDir, products, &m));
    } catch (const QuorbitError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(m, menu::builtin());
}

void TstDemo::wiredProductClasses_data()
{
    // Column names and types must match the QFETCH calls in wiredProductClasses(), which runs once
    // for each row added here.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("classe");
    QTest::newRow("CSB016 premium with presets") << "CSB016" << 3;
    QTest::newRow("CSB017 premium with presets") << "CSB017" << 3;
    QTest::newRow("CSB023 milkshake") << "CSB023" << 4;
    QTest::newRow("CSB024 milkshake") << "CSB024" << 4;
    QTest::newRow("CSB034 salad") << "CSB034" << 7;
    QTest::newRow("CSB036 salad") << "CSB036" << 7;
    QTest::newRow("CSB045 pair promotion") << "CSB045" << 1;
}

void TstDemo::wiredProductClasses()
{
    QFETCH(QString, codigo);
    QFETCH(int, classe);
    QCOMPARE(LocalizarProduto(codigo, cat.ListaBatidos).classe, classe);
}

void TstDemo::everyRuleClassHasAProduct()
{
    // Each class needs both a named entry in ListaClasses and at least one product; an entry that
    // no product uses fails as well.
    for (int classe : {1, 2, 3, 4, 6, 7, 8, 10, 11, 19, 20, 21, 24}) {
        QVERIFY2(!LocalizarClasse(classe, cat.ListaClasses).nome.isEmpty(), qPrintable(QString::number(classe)));
        bool found = false;
        for (const TProduto &p : cat.ListaBatidos)
            found = found || p.classe == classe;
        QVERIFY2(found, qPrintable(QStringLiteral("class %1 has no product").arg(classe)));
    }
    // The information bar shows one price per size for classes 1 to 4, taken
    // from the last product of the class: every product of such a class has it.
    for (int classe : {1, 2, 3, 4}) {
        QList<TProduto> ofClass;
        for (const TProduto &p : cat.ListaBatidos)
            if (p.classe == classe)
                ofClass << p;
        // With medium prices of 18, 18 and 19 in one class, the first product already fails
        // against the last one's 19. last() is only called inside this loop, so never on an empty
        // list.
        for (const TProduto &p : ofClass)
            QVERIFY2(p.precoM == ofClass.last().precoM && p.precoG == ofClass.last().precoG, qPrintable(p.codigo));
    }
    // Waffles of the combo promotion and drinks of classes 1 to 4 never make
    // the combo dearer than the two items.
    const double comboPrice[2][5] = {{0, 22.50, 22.50, 28.50, 26.50}, {0, 20.99, 20.99, 26.99, 24.99}};
    for (const QString &w : waffleCodes()) {
        // Dropping the three letters leaves the number: "CSW006" gives "006", then 6. CSW012 and
        // CSW013 are above 11 and take no part in the combo check.
        const int n = w.mid(3).toInt();
        if (n > 11)
            continue;
        const TProduto waffle = LocalizarProduto(w, cat.ListaBatidos);
        for (int classe : {1, 2, 3, 4}) {
            // One drink can stand for its whole class because the loop above has shown that all
            // products of classes 1 to 4 share their class's prices. The class check that follows
            // catches a code moved to another class.
            const TProduto drink = LocalizarProduto(classe == 1 ? "CSB001" : classe == 2 ? "CSB006"
                                                        : classe == 3 ? "CSB013" : "CSB018",
                                                    cat.ListaBatidos);
            QCOMPARE(drink.classe, classe);
            // Waffles up to CSW006 use the first row and CSW007 to CSW011 the second. Column 0 is
            // filler, so the class number is the index: CSW008 with a class 3 drink reads 26.99.
            const double combo = comboPrice[n <= 6 ? 0 : 1][classe];
            // The traditional price is the waffle's lowest, as checked in
            // everyButtonHasAProduct(), so the dearer mixes pass too. A sum equal to the combo
            // price is accepted.
            QVERIFY2(waffle.precoT + drink.precoM >= Money::fromReais(combo), qPrintable(w));
        }
    }
}

void TstDemo::fruitsAndDefaults()
{
    QCOMPARE(cat.ListaFrutas.size(), 19);
    for (int i = 0; i < cat.ListaFrutas.size(); ++i) {
        // The code must follow from the position: index 0 is FRUTA001 and index 16 is FRUTA017. A
        // gap or a swapped line fails.
        QCOMPARE(cat.ListaFrutas[i].codigo, QStringLiteral("FRUTA%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        QVERIFY(!cat.ListaFrutas[i].nome.isEmpty());
    }
    // These two names are pinned because the fruit promotion check at the end of this test looks
    // for strawberry and banana by code alone.
    QCOMPARE(LocalizarInsumo("FRUTA017", cat.ListaFrutas).nome, QStringLiteral("Morango"));
    QCOMPARE(LocalizarInsumo("FRUTA005", cat.ListaFrutas).nome, QStringLiteral("Banana"));

    // Every default fruit is a catalogue fruit, and every line keeps a free slot.
    QSet<QString> listed;
    for (const TInsumoProduto &ip : cat.ListaBatidoFrutas) {
        QVERIFY2(!listed.contains(ip.produto), qPrintable(ip.produto));
        listed.insert(ip.produto);
        QVERIFY2(!LocalizarProduto(ip.produto, cat.ListaBatidos).codigo.isEmpty(), qPrintable(ip.produto));
        // A line always has eight slots, and an unused one holds an empty codigo, which the next
        // loop accepts. A free slot then means at most seven filled.
        QCOMPARE(ip.fruta.size(), 8);
        for (const TInsumo &f : ip.fruta)
            QVERIFY2(f.codigo.isEmpty() || !LocalizarInsumo(f.codigo, cat.ListaFrutas).codigo.isEmpty(),
                     qPrintable(ip.produto + " " + f.codigo));
        QVERIFY2(ContarFrutasProduto(ip.produto, cat.ListaBatidoFrutas) < 8, qPrintable(ip.produto));
    }
    // Lines whose fruit picker opens at once need empty slots to fill.
    for (const TProduto &p : cat.ListaBatidos) {
        if (p.classe == 6 || p.classe == 10 || p.classe == 20) {
            // Being listed is checked apart from the count, so that a line of eight empty slots is
            // told from a product with no line at all.
            QVERIFY2(listed.contains(p.codigo), qPrintable(p.codigo));
            QCOMPARE(ContarFrutasProduto(p.codigo, cat.ListaBatidoFrutas), 0);
        }
    }
    // The fruit mixes carry their fruits; a functional drink with strawberry
    // and banana lets the fruit promotion apply.
    QVERIFY(ContarFrutasProduto("CSB045", cat.ListaBatidoFrutas) > 0);
    bool promo4 = false;
    for (const TProduto &p : cat.ListaBatidos) {
        if (p.classe != 2)
            continue;
        const QList<TInsumo> f = FrutasDoProduto(p.codigo, cat.ListaBatidoFrutas);
        auto has = [&](const char *c) {
            return std::any_of(f.begin(), f.end(), [&](const TInsumo &i) { return i.codigo == QLatin1String(c); });
        };
        // Both fruits must be in the same product; strawberry in one drink and banana in another
        // do not count.
        promo4 = promo4 || (has("FRUTA017") && has("FRUTA005"));
    }
    QVERIFY(promo4);
}

void TstDemo::extras()
{
    for (const QString &c : codes("CSEB", 1, 17, 2)) {
        const TExtra e = LocalizarExtra(c, cat.ListaExtras);
        QVERIFY2(e.codigo == c && !e.extra.isEmpty(), qPrintable(c));
    }
    QCOMPARE(LocalizarExtra("CSEB09", cat.ListaExtras).extra, QStringLiteral("Sem Complemento"));
    QCOMPARE(LocalizarExtra("CSEB13", cat.ListaExtras).extra, QStringLiteral("Prova"));
    QCOMPARE(LocalizarExtra("CSEB14", cat.ListaExtras).extra, QStringLiteral("Sorvete"));
    const TExtra fruta = LocalizarExtra("CSE004", cat.ListaExtras);
    QCOMPARE(fruta.extra, QStringLiteral("Fruta extra"));
    QCOMPARE(fruta.classe, 0);
    QVERIFY(fruta.preco > Money());
    // The picker skips the first line: it is a placeholder, not a real extra.
    QVERIFY(cat.ListaExtras.first().codigo != "CSE004");
    // Offered extras (class 0, not an option extra) have unique codes, usable as control names.
    QSet<QString> offered;
    bool otherClass = false;
    for (int i = 1; i < cat.ListaExtras.size(); ++i) {
        const TExtra &e = cat.ListaExtras[i];
        // This must come before the skip below, which drops every extra of another class; after
        // it, the flag could never become true.
        otherClass = otherClass || e.classe != 0;
        // The length test guards the read of the fourth character. "CSEB09" has a B there and is
        // skipped, while "CSE004" has a 0 and is kept.
        if (e.classe != 0 || (e.codigo.size() > 3 && e.codigo[3] == QLatin1Char('B')))
            continue;
        QVERIFY2(!offered.contains(e.codigo), qPrintable(e.codigo));
        offered.insert(e.codigo);
        QVERIFY2(e.preco > Money(), qPrintable(e.codigo));
    }
    QVERIFY(offered.size() >= 10);
    // At least one extra must belong to another class, so that the class filter has something to
    // leave out.
    QVERIFY(otherClass);
}

void TstDemo::formas()
{
    const QList<TForma> &f = cat.ListaFormas;
    QVERIFY(f.size() >= 5);
    QCOMPARE(f.first().nome, QStringLiteral("Dinheiro"));
    QCOMPARE(f.first().tipo, 0);
    QHash<int, int> perKind;
    for (int i = 0; i < f.size(); ++i) {
        // The id must equal the position in the list, and the kinds may repeat but never go down:
        // 0, 1, 2, 2, 3 passes and 0, 2, 1 fails.
        QCOMPARE(f[i].id, i);
        if (i > 0)
            QVERIFY2(f[i].tipo >= f[i - 1].tipo, qPrintable(f[i].nome));
        QVERIFY(f[i].tipo >= 0 && f[i].tipo <= 10);
        ++perKind[f[i].tipo];
    }
    QCOMPARE(perKind.value(2), 2);  // the two credit cards share one button
}

void TstDemo::supervisorAndCustomers()
{
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash("1234", QCryptographicHash::Md5).toHex().toUpper());
    // Pinning the computed digest separates two causes: a failure here lies in the hashing or its
    // upper-case hex form, a failure on the next line lies in the demo data.
    QCOMPARE(digest, QStringLiteral("81DC9BDB52D04DC20036DBD8313ED055"));
    QVERIFY(cat.ListaSenhasSup.contains(digest));

    QCOMPARE(cat.ListaClientes.size(), 12);
    QSet<int> ids;
    int withoutCpf = 0, cnpj = 0;
    for (const TCliente &c : cat.ListaClientes) {
        bool ok = false;
        // Codes are compared as numbers, so "007" and "7" would count as one customer and the
        // check for 12 distinct ids would fail. Text that is not a number is caught by ok.
        ids.insert(c.codigo.toInt(&ok));
        QVERIFY2(ok, qPrintable(c.codigo));
        QVERIFY(!c.nome.isEmpty() && !c.telefone1.isEmpty());
        // The cpf field holds either a CPF of 11 digits or a CNPJ of 14, without dots or dashes.
        // It may be empty, but the count below allows that for exactly one customer.
        if (c.cpf.isEmpty())
            ++withoutCpf;
        else
            QVERIFY2((c.cpf.size() == 11 || c.cpf.size() == 14)
                         && std::all_of(c.cpf.begin(), c.cpf.end(), [](QChar ch) { return ch.isDigit(); }),
                     qPrintable(c.cpf));
        cnpj += c.cpf.size() == 14;
    }
    QCOMPARE(ids.size(), 12);
    QCOMPARE(withoutCpf, 1);
    QVERIFY(cnpj >= 1);
    QCOMPARE(cat.ListaClientes.first().telefone1, QStringLiteral("(21) 99999-1234"));
    QCOMPARE(cat.ListaClientes.first().nome, QStringLiteral("João da Silva"));
}

void TstDemo::config()
{
    // The keys are looked up in the raw file because a value in Config does not show by itself
    // whether the file set it.
    const IniFile ini = IniFile::load(kDemoDir + "QuorbitConfig.ini");
    for (const char *key : {"lunabela", "usaDelivery", "perguntaImpressao", "valorDelivery", "modoTeste",
                            "forcaOffline", "senhaDescAcres", "bSenhaGaveta", "bSenhaCancelaCupom", "bSenhaSangSup",
                            "bDirectX", "ativaBlur", "bbtnFecharOperacoes", "olddash", "promo1", "promo2", "promo3",
                            "promo4", "promo5", "att_cafe", "att_waffle", "timeOut", "tema", "telaCliente",
                            "telaClienteMonitor", "chavePix", "nomePix", "cidadePix", "hubConexao", "loja", "terminal"})
        QVERIFY2(ini.has("CONFIG", key), key);

    const Config c = Config::load(kDemoDir + "QuorbitConfig.ini");
    QCOMPARE(c.modoTeste, false);
    QCOMPARE(c.forcaOffline, false);
    QVERIFY(c.hubConexao.isEmpty());  // the central server is off unless configured
    QCOMPARE(c.usaDelivery, true);
    QCOMPARE(c.valorDelivery, 5.0);
    QCOMPARE(c.perguntaImpressao, true);
    QCOMPARE(c.att_waffle, true);
    QVERIFY(c.promo1 && c.promo2 && c.promo3 && c.promo4 && c.promo5);
    // The name must match a theme in the Temas folder; themes() loads this one.
    QCOMPARE(c.tema, QStringLiteral("lunabela"));
    QCOMPARE(c.timeOut, 10000);
    QCOMPARE(c.bbtnFecharOperacoes, true);
    QCOMPARE(c.senhaDescAcres, false);
    QCOMPARE(c.bSenhaGaveta, true);
    QCOMPARE(c.bSenhaCancelaCupom, true);
    QCOMPARE(c.bSenhaSangSup, true);
    QCOMPARE(c.ativaBlur, true);
    QCOMPARE(c.olddash, true);
    // The customer's screen on, with a made-up key that makes a Pix code.
    QCOMPARE(c.telaCliente, true);
    QCOMPARE(c.telaClienteMonitor, -1);
    const pix::Receiver pixReceiver = pix::Receiver::from(c.chavePix, c.nomePix, c.cidadePix);
    QVERIFY2(pixReceiver.valid(), qPrintable(pixReceiver.problem()));
    // The city is read from the receiver, not from the settings, so it is checked in the form the
    // Pix code will be built from.
    QCOMPARE(pixReceiver.city, QStringLiteral("Sao Paulo"));
}

void TstDemo::themes()
{
    for (const char *name : {"lunabela", "tropical"}) {
        TTheme t;
        try {
            // The theme is given as a folder and a bare name; t is declared outside the try block
            // so that the checks after it can still use the result.
            t = CarregarTema(kDemoDir + "Temas/", QString::fromLatin1(name));
        } catch (const QuorbitError &e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(t.name, QString::fromLatin1(name));
        // Every colour is opaque (six hex digits would make it transparent).
        for (TAlphaColor col : {t.lightColor, t.mediColor, t.darkColor, t.contrastFont, t.backgroundColor})
            QVERIFY2((col >> 24) == 0xFF, name);
        QVERIFY(t.logoImage.isEmpty());
    }
    QVERIFY(IsLunabela(CarregarTema(kDemoDir + "Temas/", "lunabela")));
}

// The guiless main creates no GUI application, so the test runs without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TstDemo)
#include "tst_demo.moc"

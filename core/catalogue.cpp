/*
 * Turns the catalogue's text lines into typed records. Apart from the supervisor list, which takes
 * its lines unparsed, a loader reads its file through ReadCatalogueFile and passes the lines to a
 * static parser, which appends to one of the catalogue's lists. The parsers check each line with a
 * LineReader, so a bad field count or number surfaces as a QuorbitError from the line being read.
 * Except for customers, loaders add to what their list already holds: calling one twice duplicates
 * its records, and where two files share a list, the call order sets the record order.
 */
#include "core/catalogue.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/textfile.h"

namespace quorbit {

namespace {

// One line cut into fields, with conversions that throw instead of returning a bad value. The
// constructor checks the field count once, so the accessors index without a check and must be
// given an i below the needed count. The file name is held by reference and must outlive the
// reader, which the parsers ensure by building one reader per loop pass.
struct LineReader {
    const QString &file;
    int lineNo;  // 1-based
    QStringList fields;

    LineReader(const QString &f, int n, const QString &line, int needed) : file(f), lineNo(n)
    {
        // Empty parts are kept, so "a;;b" is three fields and columns never shift. There is no
        // quoting: a value cannot contain a semicolon. An empty line counts as one field and is
        // refused, since each parser needs at least two.
        fields = line.split(QLatin1Char(';'));
        // Only too few fields is an error; surplus ones are ignored.
        if (fields.size() < needed)
            fail(QStringLiteral("a linha tem %1 campo(s), são necessários %2").arg(fields.size()).arg(needed));
    }
    [[noreturn]] void fail(const QString &why) const
    {
        throw QuorbitError(QStringLiteral("Erro no arquivo %1, linha %2: %3.").arg(file).arg(lineNo).arg(why));
    }
    QString text(int i) const { return fields[i]; }
    int integer(int i) const
    {
        int v = 0;
        // Messages count fields from 1 while the code counts from 0, so integer(1) reports field
        // 2.
        if (!ParseInteger(fields[i], &v))
            fail(QStringLiteral("o campo %1 ('%2') não é um número inteiro").arg(i + 1).arg(fields[i]));
        return v;
    }
    Money amount(int i) const
    {
        Money v;
        if (!ParseMoney(fields[i], &v))
            fail(QStringLiteral("o campo %1 ('%2') não é um valor válido").arg(i + 1).arg(fields[i]));
        return v;
    }
};

}  // namespace

// The two names are joined as they are, so dataDir must already end with its separator.
QStringList ReadCatalogueFile(const QString &dataDir, const QString &fileName)
{
    QStringList lines;
    QString error;
    if (!textfile::readLines(dataDir + fileName, &lines, &error))
        throw QuorbitError(QStringLiteral("Erro ao ler %1: %2").arg(fileName, error));
    return lines;
}

void Catalogue::ParseClasses(const QStringList &lines, const QString &fn, QList<TClasse> *out)
{
    for (int i = 0; i < lines.size(); ++i) {
        LineReader r(fn, i + 1, lines[i], 2);
        out->append(TClasse{r.text(0), r.text(1)});
    }
}

void Catalogue::ParseBatidos(const QStringList &lines, const QString &fn, QList<TProduto> *out)
{
    for (int i = 0; i < lines.size(); ++i) {
        LineReader r(fn, i + 1, lines[i], 4);
        // The file has no T price, so precoT and the name keep the defaults of TProduto.
        TProduto p;
        p.codigo = r.text(0);
        p.classe = r.integer(1);
        p.precoM = r.amount(2);
        p.precoG = r.amount(3);
        out->append(p);
    }
}

// Same record as the drinks, but the T price comes first among the prices, which moves M and G one
// column to the right: M is field 3 here and field 2 in ParseBatidos, counted from 0.
void Catalogue::ParseWaffles(const QStringList &lines, const QString &fn, QList<TProduto> *out)
{
    for (int i = 0; i < lines.size(); ++i) {
        LineReader r(fn, i + 1, lines[i], 5);
        TProduto p;
        p.codigo = r.text(0);
        p.classe = r.integer(1);
        p.precoT = r.amount(2);
        p.precoM = r.amount(3);
        p.precoG = r.amount(4);
        out->append(p);
    }
}

// Fills the code and name only; class and prices are left at their defaults.
void Catalogue::ParseProdutos(const QStringList &lines, const QString &fn, QList<TProduto> *out)
{
    for (int i = 0; i < lines.size(); ++i) {
        LineReader r(fn, i + 1, lines[i], 2);
        TProduto p;
        p.codigo = r.text(0);
        p.nome = r.text(1);
        out->append(p);
    }
}

void Catalogue::ParseFrutas(const QStringList &lines, const QString &fn, QList<TInsumo> *out)
{
    for (int i = 0; i < lines.size(); ++i) {
        LineReader r(fn, i + 1, lines[i], 2);
        out->append(TInsumo{r.text(0), r.text(1)});
    }
}

void Catalogue::ParseExtras(const QStringList &lines, const QString &fn, QList<TExtra> *out)
{
    for (int i = 0; i < lines.size(); ++i) {
        LineReader r(fn, i + 1, lines[i], 4);
        TExtra e;
        e.codigo = r.text(0);
        e.classe = r.integer(1);
        e.extra = r.text(2);
        e.preco = r.amount(3);
        // Not a column of the file, so it is set here for each record.
        e.showbtn = false;
        out->append(e);
    }
}

void Catalogue::ParseBatidoFrutas(const QStringList &lines, const QString &fn, QList<TInsumoProduto> *out)
{
    for (int i = 0; i < lines.size(); ++i) {
        LineReader r(fn, i + 1, lines[i], 9);
        TInsumoProduto ip;
        ip.produto = r.text(0);
        // Always appends eight entries, in file order. A blank column still gives an entry, with
        // an empty code, so a fruit's position matches its column. Names are left empty because
        // the file carries codes only.
        for (int k = 1; k <= 8; ++k)
            ip.fruta.append(TInsumo{r.text(k), QString()});
        out->append(ip);
    }
}

void Catalogue::ParseFormas(const QStringList &lines, const QString &fn, QList<TForma> *out)
{
    for (int i = 0; i < lines.size(); ++i) {
        LineReader r(fn, i + 1, lines[i], 2);
        TForma f;
        f.nome = r.text(0);
        f.tipo = r.integer(1);
        // The id is the line's position from 0, so the third line gets id 2. Reordering or
        // inserting lines in the file changes the ids of those that follow.
        f.id = i;
        // integer() accepts a negative number, so the sign is checked separately, while the reader
        // can still name the line.
        if (f.tipo < 0)
            r.fail(QStringLiteral("o tipo de pagamento %1 é negativo").arg(f.tipo));
        out->append(f);
    }
}

void Catalogue::ParseClientes(const QStringList &lines, const QString &fn, QList<TCliente> *out)
{
    for (int i = 0; i < lines.size(); ++i) {
        LineReader r(fn, i + 1, lines[i], 12);
        TCliente c;
        c.codigo = r.text(0);
        c.nome = r.text(1);
        c.cpf = r.text(2);
        c.endereco = r.text(3);
        c.numero = r.text(4);
        c.complemento = r.text(5);
        c.bairro = r.text(6);
        c.cidade = r.text(7);
        c.cep = r.text(8);
        c.telefone1 = r.text(9);
        c.telefone2 = r.text(10);
        c.telefone3 = r.text(11);
        out->append(c);
    }
}

void Catalogue::CarregarClasses(const QString &d)
{
    ParseClasses(ReadCatalogueFile(d, QStringLiteral("Classes.txt")), QStringLiteral("Classes.txt"), &ListaClasses);
}
void Catalogue::CarregarBatidos(const QString &d)
{
    ParseBatidos(ReadCatalogueFile(d, QStringLiteral("Batidos.txt")), QStringLiteral("Batidos.txt"), &ListaBatidos);
}
void Catalogue::CarregarWaffles(const QString &d)
{
    // Goes to the drinks' list, not one of its own, so code walking ListaBatidos meets both kinds.
    ParseWaffles(ReadCatalogueFile(d, QStringLiteral("Waffles.txt")), QStringLiteral("Waffles.txt"), &ListaBatidos);
}
void Catalogue::CarregarProdutos(const QString &d)
{
    ParseProdutos(ReadCatalogueFile(d, QStringLiteral("Produtos.txt")), QStringLiteral("Produtos.txt"), &ListaProdutos);
}
void Catalogue::CarregarFrutas(const QString &d)
{
    ParseFrutas(ReadCatalogueFile(d, QStringLiteral("Frutas.txt")), QStringLiteral("Frutas.txt"), &ListaFrutas);
}
void Catalogue::CarregarExtras(const QString &d)
{
    ParseExtras(ReadCatalogueFile(d, QStringLiteral("Extras.txt")), QStringLiteral("Extras.txt"), &ListaExtras);
}
void Catalogue::CarregarExtrasBase(const QString &d)
{
    ParseExtras(ReadCatalogueFile(d, QStringLiteral("ExtrasBase.txt")), QStringLiteral("ExtrasBase.txt"), &ListaExtras);
}
void Catalogue::CarregarBatidoFrutas(const QString &d)
{
    ParseBatidoFrutas(ReadCatalogueFile(d, QStringLiteral("BatidoFrutas.txt")), QStringLiteral("BatidoFrutas.txt"),
                      &ListaBatidoFrutas);
}
void Catalogue::CarregarFormas(const QString &d)
{
    ParseFormas(ReadCatalogueFile(d, QStringLiteral("Formas.txt")), QStringLiteral("Formas.txt"), &ListaFormas);
}
void Catalogue::CarregarSenhasSup(const QString &d)
{
    // No LineReader is involved: a line with semicolons is kept whole, and only a failed read
    // throws.
    ListaSenhasSup.append(ReadCatalogueFile(d, QStringLiteral("SenhaSup.txt")));
}
void Catalogue::CarregaClientes(const QString &d)
{
    // Emptied before the read, so a reload does not duplicate customers. If the read then fails,
    // the list stays empty rather than keeping the previous customers.
    ListaClientes = QList<TCliente>();
    ParseClientes(ReadCatalogueFile(d, QStringLiteral("Clientes.txt")), QStringLiteral("Clientes.txt"), &ListaClientes);
}

}  // namespace quorbit

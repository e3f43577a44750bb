/*
 * Parses a handed-over file into a tree of XmlNode values and compares that tree with the shape
 * the exchange prescribes. The check functions go through parseRoot first, which tests the
 * declaration, the syntax and the root name, and then walk the tree with a Checker. The Checker
 * gathers violations in its list v, which becomes the return value. Its structural tests, exactly
 * and repeated, also return whether the children may be descended into, while the value tests just
 * add lines, so one run can report several violations.
 */
#include "contract.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// On entry the reader stands on the node's start tag; on success it stands on the matching end
// tag. A child consumes its own end tag in the recursive call, so an EndElement seen in this loop
// belongs to this node.
bool readNode(QXmlStreamReader &x, XmlNode *node)
{
    node->name = x.name().toString();
    node->attributes = x.attributes().size();
    QString text;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlNode child;
            if (!readNode(x, &child))
                return false;
            node->children.append(child);
            break;
        }
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, for instance around a comment or
            // CDATA section, so they are joined.
            text += x.text();
            break;
        case QXmlStreamReader::EndElement:
            // A leaf keeps its text exactly, so stray blanks show up in the value tests. Beside
            // child elements the text is mostly indentation and is trimmed.
            node->text = node->children.isEmpty() ? text : text.trimmed();
            return true;
        default:
            break;
        }
    }
    // Reached when the input ends or breaks before the end tag; the caller takes the message from
    // the reader.
    return false;
}

class Checker {
public:
    QStringList v;

    void declaration(const QByteArray &bytes)
    {
        QXmlStreamReader x(bytes);
        while (!x.atEnd() && x.tokenType() != QXmlStreamReader::StartDocument)
            x.readNext();
        // The reader reports StartDocument even for a file without a declaration; the empty
        // version is what gives that case away.
        if (x.tokenType() != QXmlStreamReader::StartDocument || x.documentVersion().isEmpty()) {
            v << QStringLiteral("no XML declaration");
            return;
        }
        if (x.documentVersion() != QLatin1String("1.0"))
            v << QStringLiteral("declaration: version \"%1\", expected \"1.0\"").arg(x.documentVersion().toString());
        // "UTF-8" and "utf-8" both pass. A declaration without an encoding yields an empty string
        // and is reported.
        if (x.documentEncoding().compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0)
            v << QStringLiteral("declaration: encoding \"%1\", expected \"utf-8\"")
                     .arg(x.documentEncoding().toString());
    }

    // The children's names must be exactly `names`, in this order.
    bool exactly(const XmlNode &n, const QString &path, const QStringList &names)
    {
        QStringList got;
        for (const XmlNode &c : n.children)
            got << c.name;
        // Attributes are a violation but leave the children in place, so they do not turn the
        // result to false.
        if (n.attributes)
            v << QStringLiteral("%1: has attributes").arg(path);
        // Comparing whole lists catches missing, extra, repeated and swapped children alike. After
        // true, callers may use children.at(i) with fixed indexes in the order of names; after
        // false they must not.
        if (got != names) {
            v << QStringLiteral("%1: children [%2], expected [%3]").arg(path, got.join(QLatin1Char(',')),
                                                                         names.join(QLatin1Char(',')));
            return false;
        }
        return true;
    }
    bool repeated(const XmlNode &n, const QString &path, const QString &name)
    {
        // An element without children passes. The loop goes on after a stray child so that each
        // one is reported.
        bool ok = true;
        for (const XmlNode &c : n.children) {
            if (c.name != name) {
                v << QStringLiteral("%1: unexpected element <%2>, only <%3> allowed").arg(path, c.name, name);
                ok = false;
            }
        }
        return ok;
    }
    void leaf(const XmlNode &n, const QString &path)
    {
        if (!n.children.isEmpty())
            v << QStringLiteral("%1: must hold text only").arg(path);
    }
    void boolean(const XmlNode &n, const QString &path)
    {
        leaf(n, path);
        // True is written as -1, so "1" and "true" are reported.
        if (n.text != QLatin1String("-1") && n.text != QLatin1String("0"))
            v << QStringLiteral("%1: \"%2\" is not a Boolean (-1 or 0)").arg(path, n.text);
    }
    void integer(const XmlNode &n, const QString &path, bool positive = false)
    {
        leaf(n, path);
        static const QRegularExpression re(QStringLiteral("^-?[0-9]+$"));
        // An empty text fails because at least one digit is required. With positive set, "3"
        // passes and "-3" is reported.
        if (!re.match(n.text).hasMatch() || (positive && n.text.startsWith(QLatin1Char('-'))))
            v << QStringLiteral("%1: \"%2\" is not an integer").arg(path, n.text);
    }
    // General format: decimal comma, no thousands separator, no trailing zeros.
    void number(const XmlNode &n, const QString &path)
    {
        leaf(n, path);
        // "0", "12,5" and "1,5E-5" match; "12,50", "12,", "12.5" and "1.234,5" do not.
        static const QRegularExpression re(QStringLiteral("^-?[0-9]+(,[0-9]*[1-9])?(E[+-]?[0-9]+)?$"));
        if (!re.match(n.text).hasMatch())
            v << QStringLiteral("%1: \"%2\" is not a number in the general format with decimal comma")
                     .arg(path, n.text);
    }

    void pedido(const XmlNode &p, const QString &path)
    {
        // The indexes 0 to 5 below rely on this test, so a Pedido with other children is not
        // examined further.
        if (!exactly(p, path, {"batido", "codigo", "tamanho", "valortotal", "Frutas", "extras"}))
            return;
        const XmlNode &batido = p.children.at(0);
        // A malformed batido skips just its own two leaves; the rest of the Pedido is still
        // checked.
        if (exactly(batido, path + "/batido", {"codigo", "tipo"})) {
            leaf(batido.children.at(0), path + "/batido/codigo");
            leaf(batido.children.at(1), path + "/batido/tipo");
        }
        leaf(p.children.at(1), path + "/codigo");
        leaf(p.children.at(2), path + "/tamanho");
        number(p.children.at(3), path + "/valortotal");
        const XmlNode &frutas = p.children.at(4);
        // The fruits are looked into only when each child is a fruta. A fruit needs a non-empty
        // codigo, while its nome may be empty.
        if (repeated(frutas, path + "/Frutas", "fruta"))
            for (const XmlNode &f : frutas.children)
                if (exactly(f, path + "/Frutas/fruta", {"codigo", "nome"}))
                    if (f.children.at(0).text.isEmpty())
                        v << path + "/Frutas/fruta/codigo: empty";
        const XmlNode &extras = p.children.at(5);
        if (repeated(extras, path + "/extras", "extra"))
            for (const XmlNode &e : extras.children)
                exactly(e, path + "/extras/extra", {"codigo", "descricao"});
    }
};

bool parseRoot(Checker &c, const QByteArray &bytes, XmlNode *root)
{
    // Uses its own reader over the same bytes. A bad declaration is noted without ending the
    // check, so later violations are reported too.
    c.declaration(bytes);
    QString error;
    if (!parseXml(bytes, root, &error)) {
        c.v << QStringLiteral("not well-formed XML: ") + error;
        return false;
    }
    if (root->name != QLatin1String("QUORBIT")) {
        c.v << QStringLiteral("root element <%1>, expected <QUORBIT>").arg(root->name);
        return false;
    }
    return true;
}

}  // namespace

bool parseXml(const QByteArray &bytes, XmlNode *root, QString *error)
{
    QXmlStreamReader x(bytes);
    // Skips everything before the root, leaving the reader on the start tag that readNode expects.
    if (!x.readNextStartElement()) {
        *error = x.hasError() ? x.errorString() : QStringLiteral("no root element");
        return false;
    }
    if (!readNode(x, root)) {
        *error = x.errorString();
        return false;
    }
    // readNode stops at the root's end tag. Reading on to the end reveals errors behind it, such
    // as a second root element.
    while (!x.atEnd())
        x.readNext();
    if (x.hasError()) {
        *error = QStringLiteral("line %1: %2").arg(x.lineNumber()).arg(x.errorString());
        return false;
    }
    return true;
}

QStringList checkCommandFile(const QByteArray &bytes, int *tipo, QString *texto)
{
    Checker c;
    XmlNode root;
    *tipo = -1;
    // The type is -1 by now, which tells the caller that nothing usable was read; on the early
    // returns *texto keeps the value it came with.
    if (!parseRoot(c, bytes, &root))
        return c.v;
    if (!c.exactly(root, "QUORBIT", {"tipo", "texto"}))
        return c.v;
    c.integer(root.children.at(0), "QUORBIT/tipo");
    c.leaf(root.children.at(1), "QUORBIT/texto");
    bool ok = false;
    *tipo = root.children.at(0).text.toInt(&ok);
    // toInt leaves 0 when it fails, and 0 is a known type, so the failure must be put back to -1.
    // This also covers digits beyond the range of int, such as 99999999999, which pass the integer
    // test.
    if (!ok)
        *tipo = -1;
    *texto = root.children.at(1).text;
    static const QList<int> known{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 99, 100, 101};
    // An unknown number is reported, yet *tipo keeps it, so the caller can still answer the
    // command.
    if (ok && !known.contains(*tipo))
        c.v << QStringLiteral("QUORBIT/tipo: %1 is not a command type").arg(*tipo);
    if (*tipo == 99 && *texto != QLatin1String("REALIZAR") && *texto != QLatin1String("CONTINUA")
        && *texto != QLatin1String("CANCELA"))
        c.v << QStringLiteral("QUORBIT/texto: \"%1\", expected REALIZAR, CONTINUA or CANCELA").arg(*texto);
    if (*tipo == 9 || *tipo == 10) {
        // "50,5;troco;" passes; "50.5;troco;" and a text without the last semicolon do not. The
        // reason may be empty but cannot contain a semicolon.
        static const QRegularExpression re(QStringLiteral("^-?[0-9]+(,[0-9]+)?;[^;]*;$"));
        if (!re.match(*texto).hasMatch())
            c.v << QStringLiteral("QUORBIT/texto: \"%1\", expected amount;reason; with a decimal comma").arg(*texto);
    }
    return c.v;
}

QStringList checkSaleDocument(const QByteArray &bytes, int *pedidos)
{
    Checker c;
    XmlNode root;
    *pedidos = 0;
    if (!parseRoot(c, bytes, &root))
        return c.v;
    // The size is tested first because at(1) needs two children.
    if (root.children.size() < 2 || root.children.at(0).name != QLatin1String("Config")
        || root.children.at(1).name != QLatin1String("pagamentos")) {
        c.v << QStringLiteral("QUORBIT: must start with <Config> and <pagamentos>");
        return c.v;
    }
    const XmlNode &config = root.children.at(0);
    // A wrong Config skips its values, but payments and orders are still checked.
    if (c.exactly(config, "QUORBIT/Config",
                  {"ImprimirCupom", "EDelivery", "NFCe", "Desconto", "Acrescimo", "CodCliente", "CPFCliente",
                   "ValorDelivery", "ENome"})) {
        const auto &k = config.children;
        c.boolean(k.at(0), "Config/ImprimirCupom");
        c.boolean(k.at(1), "Config/EDelivery");
        c.boolean(k.at(2), "Config/NFCe");
        c.number(k.at(3), "Config/Desconto");
        c.number(k.at(4), "Config/Acrescimo");
        c.integer(k.at(5), "Config/CodCliente");
        c.leaf(k.at(6), "Config/CPFCliente");
        if (k.at(6).text.isEmpty())
            c.v << QStringLiteral("Config/CPFCliente: empty (SEMCPF expected without a customer)");
        c.number(k.at(7), "Config/ValorDelivery");
        c.boolean(k.at(8), "Config/ENome");
    }
    const XmlNode &pags = root.children.at(1);
    if (c.repeated(pags, "QUORBIT/pagamentos", "pagamento"))
        for (const XmlNode &p : pags.children)
            if (c.exactly(p, "pagamentos/pagamento", {"tipo", "valor"})) {
                c.integer(p.children.at(0), "pagamentos/pagamento/tipo", true);
                c.number(p.children.at(1), "pagamentos/pagamento/valor");
            }
    // Config and pagamentos hold the indexes 0 and 1, so the orders start at 2.
    for (int i = 2; i < root.children.size(); ++i) {
        const XmlNode &p = root.children.at(i);
        if (p.name != QLatin1String("Pedido")) {
            c.v << QStringLiteral("QUORBIT: unexpected element <%1> after the payments").arg(p.name);
            continue;
        }
        // Counted before the check, so a malformed Pedido counts as well, and the first one is
        // reported as Pedido[1]. Stray elements are not counted.
        ++*pedidos;
        c.pedido(p, QStringLiteral("Pedido[%1]").arg(*pedidos));
    }
    return c.v;
}

QStringList checkOrderDocument(const QByteArray &bytes)
{
    Checker c;
    XmlNode root;
    if (!parseRoot(c, bytes, &root))
        return c.v;
    if (root.children.size() > 1)
        c.v << QStringLiteral("QUORBIT: %1 elements, at most one <Pedido> expected").arg(root.children.size());
    // A root without children passes. With too many, each one is still examined.
    for (const XmlNode &p : root.children) {
        if (p.name != QLatin1String("Pedido"))
            c.v << QStringLiteral("QUORBIT: unexpected element <%1>").arg(p.name);
        else
            c.pedido(p, QStringLiteral("Pedido"));
    }
    return c.v;
}

QStringList checkCustomerFile(const QByteArray &bytes, QStringList *fields)
{
    Checker c;
    XmlNode root;
    // Cleared first, so an early return leaves the list empty; otherwise it holds 12 texts in the
    // order of names. The simulator tells the two cases apart by the size.
    fields->clear();
    if (!parseRoot(c, bytes, &root))
        return c.v;
    const QStringList names{"nome", "cpf", "endereco", "complemento", "numero", "bairro",
                            "cidade", "uf", "cep", "telefone1", "telefone2", "telefone3"};
    if (!c.exactly(root, "QUORBIT", names))
        return c.v;
    for (const XmlNode &n : root.children) {
        c.leaf(n, "QUORBIT/" + n.name);
        *fields << n.text;
    }
    return c.v;
}

QStringList checkStockFile(const QByteArray &bytes)
{
    Checker c;
    XmlNode root;
    if (!parseRoot(c, bytes, &root))
        return c.v;
    if (c.repeated(root, "QUORBIT", "produto"))
        for (const XmlNode &p : root.children)
            if (c.exactly(p, "QUORBIT/produto", {"codigo", "quantidade"})) {
                // The sign is allowed, so "5" and "-2" pass, while "0" is reported below.
                c.integer(p.children.at(1), "produto/quantidade");
                if (p.children.at(1).text == QLatin1String("0"))
                    c.v << QStringLiteral("produto/quantidade: 0 (entries of 0 are left out)");
            }
    return c.v;
}

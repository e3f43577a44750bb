/*
 * Lets the operator find a customer by typing and attach that customer, a bare CPF/CNPJ or just a
 * name to the current sale. Indexar turns the catalogue's customers into normalised search keys,
 * and each change of the typed text filters that index into the visible rows. The closing handlers
 * write the choice into the sale and return a modal result. Since the sale may be replaced while
 * the dialog is open, they compare its serial with the one stored at construction before writing.
 */
#include "customers/identify.h"
#include "core/lookups.h"
#include "core/context.h"
#include "customers/customers.h"

namespace quorbit {

namespace {

// Plain letter of a Latin-1 letter with a diacritic; 0 when there is none.
QChar foldLatin1(char16_t c)
{
    // The four rows of 16 form one array indexed by c - 0xC0. For é (U+00E9) the index is 41, the
    // tenth letter of the third row, which is 'e'. Each \0 keeps the later letters in position and
    // tells the caller to leave the character as it is.
    static const char16_t *const table =
        u"AAAAAAACEEEEIIII"   // U+00C0 À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
        u"DNOOOOO\0OUUUUY\0\0"  // U+00D0 Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
        u"aaaaaaaceeeeiiii"   // U+00E0
        u"dnooooo\0ouuuuy\0y";  // U+00F0
    if (c < 0xC0 || c > 0xFF)
        return QChar();
    return QChar(table[c - 0xC0]);
}

bool isRemovedSymbol(char16_t c)
{
    switch (c) {
    case '<': case '>': case '!': case '@': case '#': case '$': case '%': case '&': case '*':
    case '(': case ')': case '_': case '+': case '=': case '{': case '}': case '[': case ']':
    case '?': case ';': case ':': case ',': case '|': case '"': case '~': case '^': case '`':
    case '.': case '-': case '/': case '\\': case 0xFFFD:
        return true;
    default:
        return false;
    }
}

// Index and query both pass through this function, so accents, case and punctuation cannot keep
// them apart. Spaces are kept and do count in a match.
QString key(const QString &campo)
{
    return NormalizarTexto(campo, true).toUpper();
}

}  // namespace

// Each character is dropped, replaced by one letter or copied, so the result is never longer than
// the input. "São João" becomes "Sao Joao".
QString NormalizarTexto(const QString &text, bool removerSimbolos)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (removerSimbolos && isRemovedSymbol(c))
            continue;
        const QChar plain = foldLatin1(c);
        out += plain.isNull() ? ch : plain;
    }
    return out;
}

QString SomenteDigitos(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

// The serial is stored first, as the reference for saleGone. Customer data already on the sale is
// then reset, so the dialog starts from no selection.
IdentifyForm::IdentifyForm(Customers &customers) : m_customers(customers), m_context(customers.context())
{
    m_venda = m_context.sale().serial;
    m_context.sale().resetCustomer();
    Indexar();
}

bool IdentifyForm::saleGone() const
{
    return m_context.sale().serial != m_venda;
}

// The index holds copies, so it must be rebuilt after each reload of the catalogue or searches
// would still show the old customers. The search keys are normalised, while linha keeps the text
// for display.
void IdentifyForm::Indexar()
{
    const auto &list = m_context.catalogue().ListaClientes;
    m_indice.clear();
    m_indice.reserve(list.size());
    for (const TCliente &c : list) {
        Entrada e;
        e.campos[0] = key(c.nome);
        e.campos[1] = key(c.cpf);
        e.campos[2] = key(c.cep);
        e.campos[3] = key(c.telefone1);
        e.campos[4] = key(c.telefone2);
        e.campos[5] = key(c.telefone3);
        e.linha.codigo = c.codigo;
        e.linha.nome = c.nome;
        // This label exists only in the displayed row. The search key above comes from the empty
        // field, so typing "SEM CPF" does not find these customers by it.
        e.linha.cpf = c.cpf.isEmpty() ? QStringLiteral("SEM CPF") : c.cpf;
        m_indice.append(std::move(e));
    }
}

void IdentifyForm::setTexto(const QString &text)
{
    if (text == edtcliente)
        return;
    edtcliente = text;
    CarregarListaClientes();
}

void IdentifyForm::CarregarListaClientes()
{
    m_linhas.clear();
    const QString q = key(edtcliente);
    // Every string contains the empty string, so without this check an empty query would list all
    // customers. Text made only of removed symbols, such as "--", also ends here.
    if (q.isEmpty())
        return;
    for (const Entrada &e : std::as_const(m_indice)) {
        for (const QString &campo : e.campos) {
            if (campo.contains(q)) {
                m_linhas.append(e.linha);
                // One matching field is enough; going on would list the same customer again for
                // each further match.
                break;
            }
        }
    }
}

void IdentifyForm::verclick(const QString &customerCode)
{
    const QList<TCliente> list = m_context.catalogue().ListaClientes;  // a notice may reload it
    for (const TCliente &c : list) {
        if (c.codigo != customerCode)
            continue;
        const QStringList lines = {
            QStringLiteral("Nome: ") + c.nome,           QStringLiteral("CPF/CNPJ: ") + c.cpf,
            QStringLiteral("Endereço: ") + c.endereco,   QStringLiteral("Num: ") + c.numero,
            QStringLiteral("Complemento: ") + c.complemento, QStringLiteral("Bairro: ") + c.bairro,
            QStringLiteral("Cidade: ") + c.cidade,       QStringLiteral("CEP: ") + c.cep,
            QStringLiteral("Telefone 1: ") + c.telefone1, QStringLiteral("Telefone 2: ") + c.telefone2,
            QStringLiteral("Telefone 3: ") + c.telefone3};
        m_context.op().notice(lines.join(QStringLiteral("\r\n")));
    }
}

void IdentifyForm::imprimeclick(const QString &customerCode)
{
    m_customers.sendCommand(Command::PrintCustomer, customerCode);
}

// The sale is changed only after all checks pass. Both refusals return mrNone with iCodCliente
// untouched and switch the background effect on again after the notice.
int IdentifyForm::confirmaclick(const QString &customerCode)
{
    if (saleGone())
        return mrCancel;
    for (const TCliente &c : m_context.catalogue().ListaClientes) {
        if (c.codigo == customerCode && c.cpf.isEmpty()) {
            m_context.op().notice(QStringLiteral("Impossível identificar cliente sem CPF/CNPJ"));
            m_context.op().backgroundEffect(true);
            return mrNone;
        }
    }
    bool ok = false;
    const int code = customerCode.toInt(&ok);
    // The code is text in the customer file but a number in the sale, so one that does not convert
    // to int is refused and logged.
    if (!ok) {
        const QString msg = QStringLiteral("Código de cliente inválido em Clientes.txt: '") + customerCode + QLatin1Char('\'');
        m_context.log().log(msg);
        m_context.op().notice(msg);
        m_context.op().backgroundEffect(true);
        return mrNone;
    }
    m_context.sale().iCodCliente = code;
    return mrOk;
}

int IdentifyForm::btnApenasCPFClick()
{
    if (saleGone())
        return mrCancel;
    const QString d = SomenteDigitos(edtcliente);
    // Punctuation is already gone: "111.222.333-44" leaves 11 digits, the length of a CPF, and a
    // CNPJ has 14. Any other count leads to the offer to use the text as a name.
    if (d.size() == 14 || d.size() == 11) {
        m_context.sale().bCliSomenteCPF = true;
        m_context.sale().sCliCPF = d;
        return mrOk;
    }
    if (m_context.op().confirm(QStringLiteral("CPF/CNPJ Invalido, usar somente o nome ") + edtcliente + QStringLiteral("?")) ==
        mrYes) {
        // Checked a second time because the sale may have changed while the question was waiting
        // for its answer.
        if (saleGone())
            return mrCancel;
        m_context.sale().bCliSomenteCPF = true;
        m_context.sale().bENome = true;
        m_context.sale().sCliNome = edtcliente;
        return mrOk;
    }
    m_context.op().notice(QStringLiteral("CPF/CNPJ inválido, favor conferir."));
    m_context.op().backgroundEffect(true);
    return mrNone;
}

int IdentifyForm::btncancelaClick()
{
    if (m_context.op().confirm(QStringLiteral("Deseja cancelar e retornar?")) == mrYes) {
        // Written only while the same sale is open, so cancelling cannot alter a sale that has
        // since replaced it.
        if (!saleGone())
            m_context.sale().iCodCliente = 99999999;
        return mrCancel;
    }
    m_context.op().backgroundEffect(true);
    return mrNone;
}

// Has the same effect as a confirmed btncancelaClick, but without asking.
int IdentifyForm::cancelar()
{
    if (!saleGone())
        m_context.sale().iCodCliente = 99999999;
    return mrCancel;
}

void IdentifyForm::btnatualizalistaClick()
{
    m_customers.AtualizarClientes();
    m_context.op().backgroundEffect(true);
    // The order matters: the index is built from the reloaded list, and the rows are then filtered
    // from the new index with the text already typed.
    Indexar();
    CarregarListaClientes();
}

void IdentifyForm::btncadastrarclienteClick()
{
    m_customers.CadastrarCliente();
    // CadastrarCliente refreshes before its dialog opens, so a second refresh is needed to bring
    // in what was registered there. It also ends by switching the background effect off, which the
    // next line reverses.
    m_customers.AtualizarClientes();
    m_context.op().backgroundEffect(true);
    Indexar();
    CarregarListaClientes();
}

void IdentifyForm::btndelClick()
{
    QString s = edtcliente;
    // On empty text chop does nothing, and setTexto then returns without filtering again.
    s.chop(1);
    setTexto(s);
}

void IdentifyForm::btnclearClick()
{
    setTexto(QString());
}

void IdentifyForm::digitarletra(const QString &caption)
{
    setTexto(edtcliente + caption);
}

}  // namespace quorbit

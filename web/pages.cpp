/*
 * Builds whole HTML pages as strings and returns them as UTF-8 bytes, without reading a database
 * or the clock. A page starts with Head; dashboardPage then appends the filter form, the cards,
 * the charts and the tables to one growing string. Values are filled into each new piece before it
 * is appended, so a percent sign in text already written is not taken for a marker. placeValue and
 * placeOf are a pair: what one writes into the filter, the other reads back from the request.
 */
#include "web/pages.h"
#include "core/money.h"

#include <QUrl>

#include <algorithm>

namespace quorbit::web {

namespace {

// Turns angle brackets, ampersands and double quotes into entities, so the result fits between
// tags and inside an attribute. A single quote passes unchanged, so attributes filled here must be
// written with double quotes.
QString E(const QString &s)
{
    return s.toHtmlEscaped();
}

QString Date(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Stops after the closing head tag; the caller adds the body and ends the document. The style
// sheet is linked and not inlined, because the policy header set in WebServer::handle blocks
// inline styles.
QString Head(const QString &title)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1</title><link rel=\"stylesheet\" href=\"/estilo.css\"></head>\n")
        .arg(E(title));
}

// label and value are plain text, escaped here; id goes in as it is and must be a literal that
// fits an attribute. One arg call replaces all markers in a single pass, so a value holding %1 is
// not filled again.
QString Card(const char *id, const QString &label, const QString &value, bool main = false)
{
    return QStringLiteral("<div class=\"cartao%1\"><span class=\"rotulo\">%2</span><span class=\"valor\" id=\"%3\">%4</span></div>")
        .arg(main ? QStringLiteral(" destaque") : QString(), E(label), QLatin1String(id), E(value));
}

QString Count(qint64 n)
{
    // Groups thousands the Brazilian way whatever the machine's locale: 1234 becomes 1.234.
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(n);
}

}  // namespace

// The result is not escaped; callers here pass it through E, or through Card, which does so.
QString money(Money c)
{
    return QStringLiteral("R$ ") + FormatMoney(c);
}

// Units are cut down, not rounded, and the first limit that fits decides: 7800 s is 2 h with 600 s
// left, so "há 2 h 10 min".
QString ago(const QDateTime &then, const QDateTime &now)
{
    // secsTo gives 0 for an invalid time, which would read as "agora" for something that never
    // happened.
    if (!then.isValid())
        return QStringLiteral("nunca");
    // A time ahead of now, as when two clocks differ, gives a negative span; it is raised to 0 and
    // shown as "agora".
    const qint64 s = std::max<qint64>(0, then.secsTo(now));
    if (s < 60)
        return QStringLiteral("agora");
    if (s < 3600)
        return QStringLiteral("há %1 min").arg(s / 60);
    // A rest under a full minute drops the minutes: 7230 s leaves 30 s and gives "há 2 h".
    if (s < 86400)
        return s % 3600 >= 60 ? QStringLiteral("há %1 h %2 min").arg(s / 3600).arg(s % 3600 / 60)
                              : QStringLiteral("há %1 h").arg(s / 3600);
    const qint64 d = s / 86400;
    return d == 1 ? QStringLiteral("há 1 dia") : QStringLiteral("há %1 dias").arg(d);
}

// Encodes shop and terminal apart and joins them with a slash. A slash inside a name becomes %2F,
// so the one bare slash is the separator: shop "A/B" with terminal "2" gives "A%2FB/2".
QString placeValue(const hub::Scope &s)
{
    if (s.shop.isEmpty())
        return QString();
    QString v = QString::fromLatin1(QUrl::toPercentEncoding(s.shop));
    if (!s.terminal.isEmpty())
        v += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(s.terminal));
    return v;
}

// Undoes placeValue. The value is cut at its first slash before the halves are decoded, since
// decoding first would turn %2F into a separator. The names are not checked against the known
// places.
hub::Scope placeOf(const QString &value)
{
    hub::Scope s;
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    s.shop = QUrl::fromPercentEncoding(value.left(slash < 0 ? value.size() : slash).toLatin1());
    // A value that starts with a slash has no shop, so its terminal is dropped and the scope
    // covers everything, as with an empty value.
    if (slash >= 0 && !s.shop.isEmpty())
        s.terminal = QUrl::fromPercentEncoding(value.mid(slash + 1).toLatin1());
    return s;
}

// Splits the width into equal slots, one for each bar. id is written unescaped, so callers pass a
// fixed name; labels are plain text and are escaped here. An empty list gives just the axis line.
QString barChart(const QList<QPair<QString, Money>> &bars, const QString &id, int labelEvery)
{
    // Drawn in a 360 × 150 box that the page scales to its width.
    const int w = 360, top = 8, base = 128, n = std::max<int>(1, int(bars.size()));
    // If no bar exceeds the default amount, the heights below are set to 0 instead of dividing by
    // zero.
    Money most;
    for (const auto &b : bars)
        most = std::max(most, b.second);
    // n is at least 1, so an empty list does not divide by zero. 24 bars give slots 15 units wide.
    const double step = double(w) / n;
    QString svg = QStringLiteral("<svg class=\"grafico\" id=\"%1\" viewBox=\"0 0 %2 150\" role=\"img\">"
                                 "<line class=\"eixo\" x1=\"0\" y1=\"%3\" x2=\"%2\" y2=\"%3\"/>")
                      .arg(id)
                      .arg(w)
                      .arg(base);
    for (int i = 0; i < bars.size(); ++i) {
        const Money v = bars.at(i).second;
        // The largest value fills base - top = 120 units. If it is 200,00, a bar of 50,00 is 120 *
        // 5000 / 20000 = 30 high and its top lies at y = 98, since y grows downwards in SVG.
        const double h = most > Money() ? double(base - top) * double(v.cents()) / double(most.cents()) : 0.0;
        // Leaves 15 % of the slot free on each side of a bar 70 % wide, so the bar's middle is
        // where the label is centred.
        const double x = i * step + step * 0.15;
        // Numbers are filled first and the texts last, in one call, so a percent sign in a label
        // is not taken for a marker. arg writes a decimal point whatever the locale, as SVG needs.
        svg += QStringLiteral("<rect class=\"barra\" x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"><title>%5: %6</title></rect>")
                   .arg(x, 0, 'f', 1)
                   .arg(base - h, 0, 'f', 1)
                   .arg(step * 0.7, 0, 'f', 1)
                   .arg(h, 0, 'f', 1)
                   .arg(E(bars.at(i).first), E(money(v)));
        // Counts positions in the list, not the labels' own values: 3 marks bars 0, 3, 6 and so
        // on, and 0 marks none.
        if (labelEvery > 0 && i % labelEvery == 0)
            svg += QStringLiteral("<text class=\"legenda\" x=\"%1\" y=\"144\" text-anchor=\"middle\">%2</text>")
                       .arg(i * step + step / 2, 0, 'f', 1)
                       .arg(E(bars.at(i).first));
    }
    return svg + QStringLiteral("</svg>");
}

// The token goes into this hidden field and, in WebServer::loginForm, into a cookie; login
// compares the two. It is written unescaped, so it must hold no character special to HTML. The
// user name is put back after a failed try, the password is not.
QByteArray loginPage(const QByteArray &csrf, const QString &user, const QString &message)
{
    QString h = Head(QStringLiteral("Quorbit · Entrar"));
    h += QStringLiteral("<body class=\"entrada\"><main><h1>Quorbit</h1>"
                        "<form method=\"post\" action=\"/entrar\" id=\"formEntrar\">"
                        "<input type=\"hidden\" name=\"csrf\" value=\"%1\">"
                        "<label for=\"usuario\">Usuário</label>"
                        "<input id=\"usuario\" name=\"usuario\" autocomplete=\"username\" autocapitalize=\"none\" required value=\"%2\">"
                        "<label for=\"senha\">Senha</label>"
                        "<input id=\"senha\" name=\"senha\" type=\"password\" autocomplete=\"current-password\" required>"
                        "<button id=\"entrar\" type=\"submit\">Entrar</button></form>")
             .arg(QString::fromLatin1(csrf), E(user));
    if (!message.isEmpty())
        h += QStringLiteral("<p class=\"erro\" id=\"mensagem\">%1</p>").arg(E(message));
    h += QStringLiteral("</main></body></html>\n");
    return h.toUtf8();
}

// The arg call belongs to the second literal alone, so the title already placed by Head is not
// searched for markers.
QByteArray messagePage(const QString &title, const QString &message)
{
    return (Head(QStringLiteral("Quorbit · ") + title)
            + QStringLiteral("<body class=\"entrada\"><main><h1>%1</h1><p id=\"mensagem\">%2</p>"
                             "<p><a href=\"/\">Voltar</a></p></main></body></html>\n")
                  .arg(E(title), E(message)))
        .toUtf8();
}

// Expects the figures, places and health already read. Without methods, products or terminals
// their tables get one row saying so. The div opened after the cards is closed after the terminals
// table, so new sections for the grid belong between the two.
QByteArray dashboardPage(const Dashboard &d)
{
    const DaySummary &s = d.figures.total;
    QString h = Head(QStringLiteral("Quorbit · Vendas"));
    // Logout is a form and not a link because it has to be a POST carrying the session's token,
    // which WebServer::logout checks.
    h += QStringLiteral("<body><header><h1>Vendas</h1><span class=\"usuario\" id=\"usuarioAtual\">%1</span>"
                        "<form method=\"post\" action=\"/sair\" id=\"formSair\"><input type=\"hidden\" name=\"csrf\" value=\"%2\">"
                        "<button id=\"sair\" type=\"submit\">Sair</button></form></header>\n")
             .arg(E(d.usuario), QString::fromLatin1(d.csrf));

    // The filter: period, last day, place.
    h += QStringLiteral("<form method=\"get\" action=\"/\" class=\"filtro\" id=\"filtro\"><label>Período<select name=\"dias\" id=\"dias\">");
    // These are the periods WebServer::dashboard accepts; another number becomes 1 there, so a new
    // choice must be added in both places.
    for (int n : {1, 7, 30})
        h += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                 .arg(n)
                 .arg(n == d.dias ? QStringLiteral(" selected") : QString())
                 .arg(n == 1 ? QStringLiteral("1 dia") : QStringLiteral("%1 dias").arg(n));
    // A date input takes and sends yyyy-MM-dd whatever it displays, and the server parses it with
    // the same ISO format.
    h += QStringLiteral("</select></label><label>Até<input type=\"date\" name=\"ate\" id=\"ate\" value=\"%1\"></label>"
                        "<label>Onde<select name=\"onde\" id=\"onde\">")
             .arg(d.ate.toString(Qt::ISODate));
    // Options are compared in encoded form; the empty value selects "Todas as lojas".
    const QString current = placeValue(d.scope);
    auto option = [&](const hub::Scope &sc, const QString &label) {
        const QString v = placeValue(sc);
        h += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                 .arg(E(v), v == current ? QStringLiteral(" selected") : QString(), E(label));
    };
    option({}, QStringLiteral("Todas as lojas"));
    QString lastShop;
    // Needed beside lastShop: a first place with an empty shop name would equal the empty lastShop
    // and get no shop option.
    bool first = true;
    // Writes a shop's own option before its first terminal. The terminals of a shop must come
    // together, or the shop is listed again: Centro/1, Centro/2, Norte/1 gives two shop options
    // and three terminal options.
    for (const Place &p : d.places) {
        if (first || p.loja != lastShop)
            option({p.loja, QString()}, QStringLiteral("Loja %1").arg(p.loja));
        first = false;
        lastShop = p.loja;
        option({p.loja, p.terminal}, QStringLiteral("· Terminal %1").arg(p.terminal));
    }
    h += QStringLiteral("</select></label><button id=\"ver\" type=\"submit\">Ver</button></form>\n");

    // The dates come from the figures and not from the filter, so the heading names the period the
    // numbers carry.
    const QString when = d.figures.de == d.figures.ate ? Date(d.figures.ate)
                                                      : QStringLiteral("%1 a %2").arg(Date(d.figures.de), Date(d.figures.ate));
    h += QStringLiteral("<h2 id=\"titulo\">%1 · %2</h2>\n").arg(E(hub::describeScope(d.scope)), E(when));

    h += QStringLiteral("<section class=\"cartoes\">");
    h += Card("liquido", QStringLiteral("Líquido"), money(s.net), true);
    h += Card("vendas", QStringLiteral("Vendas"), Count(s.sales), true);
    h += Card("ticketMedio", QStringLiteral("Ticket médio"), money(s.averageTicket));
    h += Card("bruto", QStringLiteral("Bruto"), money(s.gross));
    h += Card("descontos", QStringLiteral("Descontos"), money(s.discounts));
    h += Card("acrescimos", QStringLiteral("Acréscimos"), money(s.surcharges));
    h += Card("entregas", QStringLiteral("Taxas de entrega"), money(s.deliveryFees));
    h += Card("itens", QStringLiteral("Batidos vendidos"), Count(s.units));
    h += QStringLiteral("</section>\n<div class=\"grade\">");

    QList<QPair<QString, Money>> hours;
    for (const DaySummary::Hour &x : s.hours)
        hours.append({QStringLiteral("%1h").arg(x.hour, 2, 10, QLatin1Char('0')), x.amount});
    h += QStringLiteral("<section><h3>Por hora</h3>") + barChart(hours, QStringLiteral("graficoHoras"), 3)
        + QStringLiteral("</section>\n");
    // A single day would be one lone bar, so the chart is left out.
    if (d.figures.dias.size() > 1) {
        QList<QPair<QString, Money>> days;
        for (const DayLine &x : d.figures.dias)
            days.append({x.dia.toString(QStringLiteral("dd/MM")), x.liquido});
        // Thirty days give slots 12 units wide, too narrow for a label each; every seventh leaves
        // five, at positions 0, 7, 14, 21 and 28. Seven days have room for all.
        h += QStringLiteral("<section><h3>Por dia</h3>")
            + barChart(days, QStringLiteral("graficoDias"), d.figures.dias.size() > 10 ? 7 : 1)
            + QStringLiteral("</section>\n");
    }

    h += QStringLiteral("<section><h3>Formas de pagamento</h3><table id=\"formas\"><thead><tr><th>Forma</th>"
                        "<th class=\"n\">Vendas</th><th class=\"n\">Valor</th></tr></thead><tbody>");
    for (const DaySummary::Method &f : s.methods)
        h += QStringLiteral("<tr data-forma=\"%1\"><td>%1</td><td class=\"n\">%2</td><td class=\"n\">%3</td></tr>")
                 .arg(E(f.name), Count(f.sales), E(money(f.amount)));
    if (s.methods.isEmpty())
        h += QStringLiteral("<tr><td colspan=\"3\">Nenhuma venda.</td></tr>");
    h += QStringLiteral("</tbody></table></section>\n");

    h += QStringLiteral("<section><h3>Mais vendidos</h3><table id=\"produtos\"><thead><tr><th>Produto</th>"
                        "<th class=\"n\">Unid.</th><th class=\"n\">Valor</th></tr></thead><tbody>");
    for (const DaySummary::Product &p : s.top)
        h += QStringLiteral("<tr data-codigo=\"%1\"><td>%2</td><td class=\"n\">%3</td><td class=\"n\">%4</td></tr>")
                 .arg(E(p.code), E(p.name), Count(p.units), E(money(p.amount)));
    if (s.top.isEmpty())
        h += QStringLiteral("<tr><td colspan=\"3\">Nenhuma venda.</td></tr>");
    h += QStringLiteral("</tbody></table></section>\n");

    h += QStringLiteral("<section><h3>Caixa</h3><table id=\"caixa\"><thead><tr><th></th><th class=\"n\">Qtd.</th>"
                        "<th class=\"n\">Valor</th></tr></thead><tbody>");
    // Writes a row with a count and an amount. The amount's id is "valor" plus id with its first
    // letter raised, so "sangrias" gives "valorSangrias"; id must be a non-empty ASCII literal.
    auto till = [&](const char *id, const QString &label, int n, Money v) {
        h += QStringLiteral("<tr><td>%1</td><td class=\"n\" id=\"%2\">%3</td><td class=\"n\" id=\"%4\">%5</td></tr>")
                 .arg(E(label), QLatin1String(id), Count(n),
                      QStringLiteral("valor") + QChar(QLatin1Char(id[0])).toUpper() + QLatin1String(id + 1), E(money(v)));
    };
    till("sangrias", QStringLiteral("Sangrias"), s.withdrawals, s.withdrawnAmount);
    till("suprimentos", QStringLiteral("Suprimentos"), s.supplies, s.suppliedAmount);
    till("cancelamentos", QStringLiteral("Cupons cancelados"), s.cancellations, s.cancelledAmount);
    // These two have an amount but no count, so they bypass till and leave the middle cell empty.
    h += QStringLiteral("<tr><td>Troco dado</td><td></td><td class=\"n\" id=\"troco\">%1</td></tr>"
                        "<tr><td>Desconto promocional</td><td></td><td class=\"n\" id=\"promocional\">%2</td></tr>")
             .arg(E(money(s.change)), E(money(s.promotional)));
    h += QStringLiteral("</tbody></table></section>\n");

    h += QStringLiteral("<section class=\"largo\"><h3>Terminais</h3><table id=\"terminais\"><thead><tr><th>Terminal</th>"
                        "<th>Último evento</th><th class=\"n\">Faltando</th><th class=\"n\">Recusados</th></tr></thead><tbody>");
    for (const CounterHealth &c : d.health) {
        const bool silent = isSilent(c, d.hours, d.now);
        // The sixth value is markup whose text is already escaped, so it goes in without E. The
        // class chosen by silent is what colours the row in the style sheet.
        h += QStringLiteral("<tr class=\"%1\" data-terminal=\"%2\"><td>%3<br><small>%4</small></td>"
                            "<td>%5%6</td><td class=\"n\">%7</td><td class=\"n\">%8</td></tr>")
                 .arg(silent ? QStringLiteral("silencioso") : QStringLiteral("ativo"),
                      E(c.loja + QLatin1Char('/') + c.terminal), E(c.terminal), E(QStringLiteral("Loja ") + c.loja),
                      E(ago(c.recebido, d.now)),
                      c.recebido.isValid()
                          ? QStringLiteral("<br><small>%1</small>")
                                .arg(E(c.recebido.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))))
                          : QString(),
                      Count(c.faltando), Count(c.quarentena));
        // The warning takes a row of its own across all four columns. Without a valid last time it
        // reads "desde sempre".
        if (silent)
            h += QStringLiteral("<tr class=\"silencioso aviso\"><td colspan=\"4\">Sem enviar desde %1 no horário de funcionamento.</td></tr>")
                     .arg(E(c.recebido.isValid() ? c.recebido.toLocalTime().toString(QStringLiteral("HH:mm")) : QStringLiteral("sempre")));
    }
    if (d.health.isEmpty())
        h += QStringLiteral("<tr><td colspan=\"4\">Nenhum terminal enviou ainda.</td></tr>");
    h += QStringLiteral("</tbody></table></section></div>\n");
    // The same moment the ages in the table are counted from, so the two agree.
    h += QStringLiteral("<footer>Atualizado em %1</footer></body></html>\n")
             .arg(E(d.now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
    return h.toUtf8();
}

// One constant sheet for all pages. Its selectors rest on the class names written above, and the
// nth-of-type(3) rules on the order of the filter's fields: the third is the place, which takes a
// full row on a phone and one column from 800 px. The media queries must stay last, or the phone
// rules of equal weight would win over them.
QByteArray styleSheet()
{
    // The colours of the tropical theme (Temas/tropical.fmt).
    return QByteArrayLiteral(R"(:root{--claro:#ff8f1f;--medio:#1f4d2e;--escuro:#12301c;--fundo:#0b2414;--texto:#fff;--alerta:#e53935}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{margin:0;padding:12px;background:var(--fundo);color:var(--texto);font:16px/1.4 Quicksand,"Noto Sans",system-ui,sans-serif}
h1{font-size:1.4rem;margin:0;color:var(--claro)}
h2{font-size:1.05rem;margin:14px 0 8px}
h3{font-size:1rem;margin:0 0 8px;color:var(--claro)}
header{display:flex;align-items:center;gap:8px;flex-wrap:wrap}
header .usuario{margin-left:auto;opacity:.8}
button{background:var(--claro);color:#1a1a1a;border:0;border-radius:8px;padding:10px 16px;font:inherit;font-weight:700;min-height:44px}
input,select{font:inherit;padding:8px;border-radius:8px;border:1px solid var(--medio);background:var(--escuro);color:var(--texto);min-height:44px;max-width:100%}
.filtro{display:grid;grid-template-columns:1fr 1fr;gap:8px;margin-top:12px;align-items:end}
.filtro label{display:flex;flex-direction:column;font-size:.85rem;gap:4px;min-width:0}
.filtro label:nth-of-type(3){grid-column:1/-1}
.filtro select,.filtro input{width:100%}
.cartoes{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:8px}
.cartao{background:var(--escuro);border-radius:10px;padding:10px;display:flex;flex-direction:column;min-width:0}
.cartao .rotulo{font-size:.8rem;opacity:.8}
.cartao .valor{font-size:1.15rem;font-weight:700;overflow-wrap:anywhere}
.cartao.destaque .valor{color:var(--claro);font-size:1.35rem}
.grade{display:grid;grid-template-columns:minmax(0,1fr);gap:12px;margin-top:12px}
section{background:var(--escuro);border-radius:10px;padding:10px;min-width:0}
table{width:100%;border-collapse:collapse;font-size:.9rem}
th,td{text-align:left;padding:6px 4px;border-bottom:1px solid var(--medio);overflow-wrap:anywhere}
.n{text-align:right;white-space:nowrap}
tr.silencioso td{color:#fff;background:var(--alerta)}
tr.aviso td{font-weight:700}
small{opacity:.8}
.grafico{width:100%;height:auto;display:block}
.grafico .barra{fill:var(--claro)}
.grafico .eixo{stroke:var(--medio);stroke-width:1}
.grafico .legenda{fill:var(--texto);font-size:10px}
footer{margin-top:12px;font-size:.8rem;opacity:.7}
.entrada main{max-width:360px;margin:10vh auto 0;display:flex;flex-direction:column;gap:8px}
.entrada form{display:flex;flex-direction:column;gap:8px}
.erro{color:#fff;background:var(--alerta);padding:8px;border-radius:8px}
a{color:var(--claro)}
@media (min-width:800px){
body{padding:20px 28px}
.cartoes{grid-template-columns:repeat(4,minmax(0,1fr))}
.filtro{grid-template-columns:repeat(3,minmax(0,1fr)) auto}
.filtro label:nth-of-type(3){grid-column:auto}
.grade{grid-template-columns:repeat(2,minmax(0,1fr))}
.grade .largo{grid-column:1/-1}
}
@media (min-width:1200px){.grade{grid-template-columns:repeat(3,minmax(0,1fr))}}
)");
}

}  // namespace quorbit::web

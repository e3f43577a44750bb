#include "tests/support/testdata.h"
#include "core/textfile.h"

#include <QDir>

namespace quorbit {

TestDataDir::TestDataDir()
{
    QDir().mkpath(paths().dataDir);
    QDir().mkpath(paths().themesDir);
}

void TestDataDir::write(const QString &name, const QStringList &lines)
{
    const QString path = paths().dataDir + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString text = lines.join(QStringLiteral("\r\n"));
    if (!lines.isEmpty())
        text += QStringLiteral("\r\n");
    textfile::writeAtomic(path, textfile::encodeCp1252(text));
}

void TestDataDir::loadCatalogue(Catalogue &c) const
{
    const QString d = paths().dataDir;
    c.CarregarClasses(d);
    c.CarregarBatidos(d);
    c.CarregarWaffles(d);
    c.CarregarProdutos(d);
    c.CarregarFrutas(d);
    c.CarregarExtras(d);
    c.CarregarExtrasBase(d);
    c.CarregarBatidoFrutas(d);
    c.CarregarFormas(d);
    c.CarregarSenhasSup(d);
    c.CarregaClientes(d);
}

void TestDataDir::writeConfig(const QStringList &keyValues)
{
    write(QStringLiteral("QuorbitConfig.ini"), QStringList{QStringLiteral("[CONFIG]")} + keyValues);
}

void TestDataDir::writeDefaults()
{
    write(QStringLiteral("Classes.txt"),
          {"1;Mix de Frutas", "2;Funcional", "3;Batido da Manhã", "4;Milkshake", "6;Salada de Frutas",
           "7;Açaí", "8;Salgado", "10;Tigela", "11;Bebida Pronta", "19;Vitamina", "20;Suco",
           "21;Sorvete", "24;Especial", "30;Waffle", "31;Café"});
    write(QStringLiteral("Batidos.txt"),
          {"CSB001;1;12,00;15,00", "CSB002;1;9,50;12,50", "CSB006;2;14,00;17,00", "CSB016;3;13,00;16,00",
           "CSB017;3;13,00;16,00", "CSB013;3;12,00;15,00", "CSB023;4;15,00;18,00", "CSB021;4;14,00;17,00",
           "CSB034;6;11,00;14,00", "CSB036;7;16,00;19,00", "CSB037;8;10,00;10,00", "CSB045;1;12,00;15,00",
           "CSB049;11;6,00;6,00", "CSB050;10;18,00;22,00", "CSB051;20;8,00;10,00", "CSB052;21;9,00;11,00",
           "CSB053;19;10,00;13,00", "CSB048;24;13,00;16,00",
           "CSC001;31;5,00;5,00", "CSC002;31;6,50;6,50"});
    write(QStringLiteral("Waffles.txt"), {"CSW001;30;15,00;18,00;21,00", "CSW002;30;15,00;18,00;21,00",
                                          "CSW008;30;14,00;18,00;20,00"});
    write(QStringLiteral("Produtos.txt"), {"P001;Copo 300 ml", "P002;Copo 500 ml", "P003;Polpa de Açaí"});
    QStringList frutas;
    const char *names[] = {"Abacaxi", "Acerola", "Banana", "Caju", "Goiaba", "Kiwi", "Laranja", "Limão",
                           "Maçã", "Mamão", "Manga", "Maracujá", "Melancia", "Melão", "Morango",
                           "Pera", "Açaí", "Uva", "Amora"};
    for (int i = 0; i < 19; ++i)
        frutas << QStringLiteral("FRUTA%1;%2").arg(i + 1, 3, 10, QLatin1Char('0')).arg(QString::fromUtf8(names[i]));
    write(QStringLiteral("Frutas.txt"), frutas);
    write(QStringLiteral("Extras.txt"), {"CSE000;0;Nada;0,00", "CSE001;0;Granola;2,00", "CSE002;0;Leite em pó;2,50",
                                         "CSE003;0;Mel extra;1,50", "CSE004;0;Fruta extra;3,00",
                                         "CSE005;1;Canudo;0,50"});
    QStringList base;
    const char *bnames[] = {"Leite", "Água", "Laranja", "Açúcar", "Adoçante", "Sem Açúcar", "Baunilha", "Canela",
                            "Sem complemento", "Mel", "Mais açúcar", "Menos açúcar", "Prova", "Sorvete",
                            "Iogurte", "Mais adoçante", "Menos adoçante"};
    for (int i = 0; i < 17; ++i)
        base << QStringLiteral("CSEB%1;0;%2;0,00").arg(i + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(bnames[i]));
    write(QStringLiteral("ExtrasBase.txt"), base);
    write(QStringLiteral("BatidoFrutas.txt"),
          {"CSB001;FRUTA003;FRUTA015;FRUTA010;;;;;", "CSB002;FRUTA011;FRUTA012;;;;;;",
           "CSB045;FRUTA017;FRUTA003;;;;;;", "CSB006;FRUTA008;FRUTA004;;;;;;", "CSB034;;;;;;;;",
           "CSB050;;;;;;;;"});
    write(QStringLiteral("Formas.txt"), {"Dinheiro;0", "Cheque;1", "Visa Crédito;2", "Master Crédito;2",
                                         "Cartão Débito;3"});
    // Digest of "1234".
    write(QStringLiteral("SenhaSup.txt"), {"81DC9BDB52D04DC20036DBD8313ED055"});
    write(QStringLiteral("Clientes.txt"),
          {"1;JOÃO DA SILVA;12345678901;Rua das Flores;10;;Centro;Rio de Janeiro;20000000;21999990000;(21) 3333-4444;",
           "2;MARIA SOUZA;;Av. Atlântica;200;apto 301;Copacabana;Rio de Janeiro;22010000;21988887777;;",
           "3;Açaí Comércio Ltda;12345678000199;Rua Um;1;;Centro;Niterói;24000000;2126262626;;"});
    write(QStringLiteral("Temas/lunabela.fmt"),
          {"lightColor=#FFE32155", "mediColor=#FF2B2B2B", "darkColor=#FF1A1A1A", "contrastFont=claWhite",
           "backgroundColor=#FF121212", "logoImage="});
    writeConfig({"tema=lunabela"});
}

}  // namespace quorbit

#pragma once
// The catalogue: semicolon-separated text files of the data folder, read once
// at start-up (customers again on every reload). A malformed line stops the
// loading of its file with a QuorbitError that names the file and the line;
// the records before it stay in their list.

#include "core/records.h"

#include <QList>
#include <QStringList>

namespace quorbit {

struct Catalogue {
    QList<TProduto> ListaBatidos;       // Batidos.txt, then Waffles.txt
    QList<TProduto> ListaProdutos;      // Produtos.txt
    QList<TClasse> ListaClasses;        // Classes.txt
    QList<TForma> ListaFormas;          // Formas.txt
    QList<TInsumo> ListaFrutas;         // Frutas.txt
    QList<TInsumoProduto> ListaBatidoFrutas;  // BatidoFrutas.txt
    QList<TExtra> ListaExtras;          // Extras.txt, then ExtrasBase.txt
    QStringList ListaSenhasSup;         // SenhaSup.txt, lines as read
    QList<TCliente> ListaClientes;      // Clientes.txt, replaced on every reload

    // Each loader reads dataDir + its file name. They throw QuorbitError.
    void CarregarClasses(const QString &dataDir);
    void CarregarBatidos(const QString &dataDir);
    void CarregarWaffles(const QString &dataDir);
    void CarregarProdutos(const QString &dataDir);
    void CarregarFrutas(const QString &dataDir);
    void CarregarExtras(const QString &dataDir);       // Extras.txt
    void CarregarExtrasBase(const QString &dataDir);   // ExtrasBase.txt
    void CarregarBatidoFrutas(const QString &dataDir);
    void CarregarFormas(const QString &dataDir);
    void CarregarSenhasSup(const QString &dataDir);
    void CarregaClientes(const QString &dataDir);

    // The same parsers over lines already read; fileName names the file in errors.
    static void ParseClasses(const QStringList &lines, const QString &fileName, QList<TClasse> *out);
    static void ParseBatidos(const QStringList &lines, const QString &fileName, QList<TProduto> *out);
    static void ParseWaffles(const QStringList &lines, const QString &fileName, QList<TProduto> *out);
    static void ParseProdutos(const QStringList &lines, const QString &fileName, QList<TProduto> *out);
    static void ParseFrutas(const QStringList &lines, const QString &fileName, QList<TInsumo> *out);
    static void ParseExtras(const QStringList &lines, const QString &fileName, QList<TExtra> *out);
    static void ParseBatidoFrutas(const QStringList &lines, const QString &fileName, QList<TInsumoProduto> *out);
    static void ParseFormas(const QStringList &lines, const QString &fileName, QList<TForma> *out);
    static void ParseClientes(const QStringList &lines, const QString &fileName, QList<TCliente> *out);
};

// Reads a catalogue file into lines or throws QuorbitError naming it.
QStringList ReadCatalogueFile(const QString &dataDir, const QString &fileName);

}  // namespace quorbit

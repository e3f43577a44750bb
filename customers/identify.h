#pragma once
// The customer identification dialog's logic: the search over the customer
// list, the rows it finds, and the ways out of the dialog.

#include "core/operator.h"
#include "core/records.h"

#include <QList>
#include <QString>
#include <QVector>

namespace quorbit {

class Context;
class Customers;

// Folds accented Latin letters to their plain letters (á → a, Ç → C, ñ → n)
// and, with removerSimbolos, deletes the punctuation that people type in
// names, documents and telephones: < > ! @ # $ % & * ( ) _ + = { } [ ] ? ;
// : , | " ~ ^ ` . - / \ . Blanks and everything else stay.
QString NormalizarTexto(const QString &text, bool removerSimbolos);
// The digits "0" to "9" of the text, in order.
QString SomenteDigitos(const QString &text);

class IdentifyForm : public Form {
public:
    // Opening the dialog clears any earlier identification of the sale.
    explicit IdentifyForm(Customers &customers);

    struct Linha {
        QString codigo;
        QString nome;
        QString cpf;  // the customer's cpf, or "SEM CPF"
    };

    QString edtcliente;  // the search text

    // A change of the search text rebuilds the rows.
    void setTexto(const QString &text);
    void CarregarListaClientes();
    const QList<Linha> &linhas() const { return m_linhas; }
    bool semResultado() const { return m_linhas.isEmpty(); }
    // Re-reads the normalised search fields after the list was reloaded.
    void Indexar();

    // Row buttons, by customer code.
    void verclick(const QString &customerCode);
    void imprimeclick(const QString &customerCode);
    int confirmaclick(const QString &customerCode);

    int btnApenasCPFClick();
    int btncancelaClick();
    // Escape or the close request: cancelled as by "X", without the question.
    int cancelar();
    void btnatualizalistaClick();
    void btncadastrarclienteClick();
    void btndelClick();
    void btnclearClick();
    // Letter keyboard, append mode: the caption is appended to the search.
    void digitarletra(const QString &caption);

private:
    struct Entrada {
        QString campos[6];  // nome, cpf, cep, telefone1..3, normalised and upper case
        Linha linha;
    };
    // The sale the dialog was opened for: should the PDV's late answer end
    // it while the dialog is open, nothing chosen here reaches the next sale.
    bool saleGone() const;
    Customers &m_customers;
    Context &m_context;
    quint64 m_venda = 0;
    QVector<Entrada> m_indice;
    QList<Linha> m_linhas;
};

}  // namespace quorbit

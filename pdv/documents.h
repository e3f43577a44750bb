#pragma once
// The companion documents of the sale (command 99) and of the order slip
// (command 5), written into the commands folder as "ENV" + id + ".xml" and
// "PED" + id + ".xml", where id is the id of the command they accompany.
// Their element names, order, nesting and value encodings are what the PDV
// reads. Both return false (nothing shown, nothing logged) when the document
// could not be built or saved.

#include <QByteArray>
#include <QString>

namespace quorbit {

class Context;

bool GravarXMLVenda(Context &t, int id);
bool GravarXMLPedido(Context &t, int id);

// The documents' bytes, built from the terminal's current state. They throw
// QuorbitError when a catalogue look-up fails.
QByteArray XMLVenda(Context &t);
QByteArray XMLPedido(Context &t);

// The declaration every file to the PDV starts with.
QByteArray XmlDeclaration();
// "-1" for true, "0" for false.
QString XmlBool(bool value);

}  // namespace quorbit

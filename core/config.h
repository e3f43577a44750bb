#pragma once
// QuorbitConfig.ini, section CONFIG, read once at start-up with the Windows
// profile rules: section and key names match without regard to case, values
// are trimmed and cut at 2047 characters, anything missing or unreadable
// takes the default.

#include "core/money.h"

#include <QHash>
#include <QString>

namespace quorbit {

class IniFile {
public:
    // A missing or unreadable file reads as empty.
    static IniFile load(const QString &path);
    static IniFile fromText(const QString &text);

    bool has(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Decimal, or hexadecimal with "$" or "0x"; anything else gives def.
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    // Decimal comma; empty or unreadable gives def.
    Money readMoney(const QString &section, const QString &key, Money def) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections;  // lower-case names
};

bool ParseIniInteger(const QString &text, int *out);

struct Config {
    bool lunabela = true;
    bool usaDelivery = false;
    bool perguntaImpressao = false;
    Money valorDelivery;  // the delivery fee; read here only
    bool modoTeste = false;
    bool forcaOffline = false;
    bool senhaDescAcres = false;
    bool bSenhaGaveta = true;
    bool bSenhaCancelaCupom = true;
    bool bSenhaSangSup = true;
    bool bSenhaResumo = true;  // the day's summary needs the supervisor password
    bool bDirectX = false;
    bool ativaBlur = true;
    bool bbtnFecharOperacoes = false;
    bool olddash = true;
    bool promo1 = false;
    bool promo2 = false;
    bool promo3 = false;
    bool promo4 = false;
    bool promo5 = false;
    bool att_cafe = false;
    bool att_waffle = false;
    int timeOut = 10000;
    QString tema = QStringLiteral("lunabela");
    // The preparation screen: minutes until a card turns amber and red, and
    // minutes a ready number stays on the order-ready board.
    int preparoAlerta = 3;
    int preparoAtraso = 6;
    int painelPronto = 5;
    // The customer's screen and the Pix codes it shows.
    bool telaCliente = false;
    int telaClienteMonitor = -1;  // index of the screen, from 0; -1: the first that is not the operator's
    QString chavePix;             // the receiver's Pix key; empty: no code
    QString nomePix;              // the receiver's name on the code
    QString cidadePix;            // the receiver's city on the code
    // The central server (PostgreSQL) the journal's events are sent to:
    // "host=... dbname=... user=..."; empty, the default: nothing is sent.
    // The shop's and this terminal's names there.
    QString hubConexao;
    QString loja;
    QString terminal;

    static Config fromIni(const IniFile &ini);
    static Config load(const QString &path) { return fromIni(IniFile::load(path)); }
};

}  // namespace quorbit

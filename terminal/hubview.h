#pragma once
// What the screen shows of the central server: its state on the functions
// page and the owner's summary read from it. The Terminal implements it with
// its configuration and its uploader; a view that shows the server takes
// this and nothing more of the terminal.

#include <QMetaObject>
#include <QString>

#include <functional>

class QDate;
class QObject;

namespace quorbit {

namespace hub {
class RangeReader;  // central/summary.h
}

class HubView {
public:
    // Whose figures: this terminal's, its shop's or every shop's.
    enum class HubScope { Terminal, Loja, Todas };

    // A central server is configured (and named right): its uploader runs.
    virtual bool hubConfigured() const = 0;
    // The functions page's line about the central server; empty when off.
    virtual QString hubStatusText() const = 0;
    // The functions page's warning when the central server is reached over
    // the network without TLS; empty otherwise.
    virtual QString hubTlsWarning() const = 0;
    // Calls slot, in receiver's thread and for as long as receiver lives,
    // whenever what hubStatusText says may have changed.
    virtual QMetaObject::Connection onHubStateChanged(QObject *receiver, std::function<void()> slot) = 0;

    // Starts reading the owner's summary of a scope, one DaySummary per day
    // from `from` through `until`, on the reader's own thread: the answer
    // comes as its signal. False (nothing started) when no server is configured.
    virtual bool readHubSummary(hub::RangeReader &reader, HubScope scope, const QDate &from, const QDate &until) = 0;
    // "Terminal caixa-1 (loja Centro)", "Loja Centro", "Todas as lojas".
    virtual QString hubScopeName(HubScope scope) const = 0;

protected:
    ~HubView() = default;
};

}  // namespace quorbit

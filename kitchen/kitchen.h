#pragma once
// The preparation screen's logic: the open orders read from the terminal's
// sales journal or from the central server (an OrderSource), what was
// crossed off and marked ready, the ageing of each card, and the
// order-ready board's two lists. The journal is watched (its files and
// folder) with a short poll behind the watcher, so a sale appears as soon
// as the terminal commits it; the central server tells of new sales
// itself. Nothing here ever writes the terminal's files.

#include "kitchen/ordersource.h"
#include "kitchen/prepstate.h"
#include "kitchen/ticket.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

namespace quorbit {

struct KitchenSettings {
    int preparoAlerta = 3;  // minutes until the card's border turns amber
    int preparoAtraso = 6;  // minutes until it turns red
    int painelPronto = 5;   // minutes a ready number stays on the board
};

enum class Ageing { OnTime, Alert, Late };

// A number on the order-ready board, with the counter that sold it when the
// shop has more than one.
struct BoardNumber {
    int numero = 0;
    QString counter;
    bool operator==(const BoardNumber &o) const { return numero == o.numero && counter == o.counter; }
};

// One open order as the screen shows it.
struct KitchenCard {
    KitchenOrder order;
    QSet<int> struck;    // units crossed off, by their position in the sale
    qint64 seconds = 0;  // since the sale was made
    Ageing ageing = Ageing::OnTime;
};

class Kitchen : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // dataDir ends with a separator. The orders come from the data folder's
    // journal, or from `source`; the state is the data folder's either way.
    Kitchen(const QString &dataDir, const KitchenSettings &settings, Clock clock = {}, QObject *parent = nullptr);
    Kitchen(const QString &dataDir, const KitchenSettings &settings, std::unique_ptr<OrderSource> source,
            Clock clock = {}, QObject *parent = nullptr);
    ~Kitchen() override;

    // Opens the state, reads the orders and starts watching. The screen
    // starts even when the orders cannot be read: health() says why.
    void start();
    // Reads what changed in the orders and in the state (the watcher, the
    // source and the poll call it; tests may call it directly).
    void refresh();

    // Open orders, oldest first.
    QList<KitchenCard> cards() const;
    // The last ready orders, most recent first.
    QList<ReadyOrder> lastReady(int n = 20) const;
    // The board: numbers being prepared (oldest first) and those ready for
    // less than painelPronto minutes (most recent first).
    QList<int> boardPreparing() const;
    QList<int> boardReady() const;
    QList<BoardNumber> boardPreparingNumbers() const;
    QList<BoardNumber> boardReadyNumbers() const;
    // The orders of the window come from more than one counter (the central
    // server's): their numbers alone do not tell them apart.
    bool severalCounters() const;
    // The counter that sold the order when there are several, else empty.
    QString counterOf(const QString &key) const;

    // Empty when the orders and the state are read and written as they
    // should; otherwise the text of the band across the top of the screen.
    QString health() const;
    // What an empty screen says while the orders cannot be read.
    QString unreadableText() const { return m_source->unreadableText(); }
    // Not empty while the orders are not there yet and that is no fault
    // (the terminal has not created its journal yet): what the screen says.
    QString waiting() const { return m_source->waiting(); }
    // The orders taken out (the PDV did not make the sale) in the last
    // kNoticeSeconds that were already being made: crossed off or ready.
    // One short sentence each, oldest first.
    QStringList notices() const;
    Ageing ageing(qint64 seconds) const;
    QDateTime now() const { return m_clock(); }
    const KitchenSettings &settings() const { return m_settings; }

    // The operator's actions; false (and health() says why) when the state
    // could not be written: nothing changes on the screen then.
    bool markReady(const QString &key);
    bool undoLastReady();
    bool recall(const QString &key);
    bool toggleUnit(const QString &key, int position);

    // Receives each new problem and each recovery (the operator's log).
    void setReport(std::function<void(const QString &)> report) { m_report = std::move(report); }

    // How long a sale stays a card when nobody marks it ready.
    static constexpr int kWindowHours = 12;
    static constexpr int kPollMs = 1000;
    static constexpr int kNoticeSeconds = 60;

Q_SIGNALS:
    void changed();
    // An order became ready since the last refresh (for the board's chime).
    void orderReady(int numero);

private:
    void watched();
    void scheduleRefresh();
    void rewatch();
    void applyState(const PrepSnapshot &s, bool announce);
    bool takeOut(const QString &key, const QDateTime &rightNow);
    // The fruits' names of Frutas.txt, read again when it changes: the
    // journal keeps a drink's default fruits by their code alone.
    bool loadFruitNames();
    void nameFruits(KitchenOrder &o) const;
    bool act(const std::function<bool(QString *)> &write);

    QString m_dataDir;
    KitchenSettings m_settings;
    Clock m_clock;
    std::unique_ptr<OrderSource> m_source;
    PrepState m_state;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
    bool m_refreshPending = false;
    bool m_folderChanged = false;
    QTimer m_followUp;  // the reads that follow a change seen by the watcher
    int m_followUps = 0;
    bool m_following = false;
    bool m_loaded = false;

    QHash<QString, KitchenOrder> m_orders;  // every order of the window, ready or not
    PrepSnapshot m_prep;
    QString m_sourceError, m_stateError;
    QString m_reportedHealth;
    QString m_reportedWaiting;
    struct Notice {
        QDateTime when;
        QString text;
    };
    QList<Notice> m_notices;
    QHash<QString, QString> m_fruitNames;  // code -> name
    QString m_fruitsStamp;
    std::function<void(const QString &)> m_report;
};

}  // namespace quorbit

#pragma once
// The owner's pages as HTML, phone first: one column on a narrow screen,
// more on a desktop. No script at all: filters are plain forms, charts are
// SVG drawn here. Every text is escaped; nothing of a customer is shown
// (the daily tables hold none).

#include "web/figures.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace quorbit::web {

// "R$ 1.234,50".
QString money(Money c);
// "agora", "há 5 min", "há 2 h 10 min", "há 3 dias".
QString ago(const QDateTime &then, const QDateTime &now);

// A shop ("Centro"), a terminal of a shop, or all (empty): the value of the
// page's "onde" choice, and back.
QString placeValue(const hub::Scope &s);
hub::Scope placeOf(const QString &value);

// A bar chart: one bar per label, its height the value's share of the
// largest; the value in each bar's title.
QString barChart(const QList<QPair<QString, Money>> &bars, const QString &id, int labelEvery);

QByteArray loginPage(const QByteArray &csrf, const QString &user, const QString &message);

struct Dashboard {
    QString usuario;
    QByteArray csrf;
    hub::Scope scope;
    int dias = 1;
    QDate ate;
    Figures figures;
    QList<Place> places;
    QList<CounterHealth> health;
    OpeningHours hours;
    QDateTime now;
};
QByteArray dashboardPage(const Dashboard &d);

// A short page with a title and a message (errors, refusals).
QByteArray messagePage(const QString &title, const QString &message);

QByteArray styleSheet();

}  // namespace quorbit::web

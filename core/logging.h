#pragma once
// Developer diagnostics, one category per area, quiet below warnings by
// default (QT_LOGGING_RULES="quorbit.*.debug=true" shows everything). The
// operator's log file is a separate thing: core/log.h.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)
Q_DECLARE_LOGGING_CATEGORY(lcOrder)
Q_DECLARE_LOGGING_CATEGORY(lcPdv)
Q_DECLARE_LOGGING_CATEGORY(lcCheckout)
Q_DECLARE_LOGGING_CATEGORY(lcCustomers)
Q_DECLARE_LOGGING_CATEGORY(lcTill)
Q_DECLARE_LOGGING_CATEGORY(lcUi)

#include "core/logging.h"

Q_LOGGING_CATEGORY(lcCore, "quorbit.core", QtWarningMsg)
Q_LOGGING_CATEGORY(lcOrder, "quorbit.order", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPdv, "quorbit.pdv", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCheckout, "quorbit.checkout", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCustomers, "quorbit.customers", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTill, "quorbit.till", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "quorbit.ui", QtWarningMsg)

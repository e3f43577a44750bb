#include "checkout/logging.h"

Q_LOGGING_CATEGORY(lcCheckout, "quorbit.checkout", QtWarningMsg)

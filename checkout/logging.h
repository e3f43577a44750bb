#pragma once
// Developer diagnostics of this layer (quorbit.checkout); see core/logging.h.

#include <QLoggingCategory>

namespace quorbit {

Q_DECLARE_LOGGING_CATEGORY(lcCheckout)

}  // namespace quorbit

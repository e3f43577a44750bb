#pragma once
// Developer diagnostics of the preparation screen's logic (quorbit.kitchen);
// see core/logging.h.

#include <QLoggingCategory>

namespace quorbit {

Q_DECLARE_LOGGING_CATEGORY(lcKitchen)

}  // namespace quorbit

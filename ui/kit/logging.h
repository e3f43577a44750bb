#pragma once
// Developer diagnostics of this layer (quorbit.ui); see core/logging.h.

#include <QLoggingCategory>

namespace quorbit {

Q_DECLARE_LOGGING_CATEGORY(lcUi)

}  // namespace quorbit

#pragma once
// Developer diagnostics of this layer (quorbit.pdv); see core/logging.h.

#include <QLoggingCategory>

namespace quorbit {

Q_DECLARE_LOGGING_CATEGORY(lcPdv)

}  // namespace quorbit

#pragma once
// Developer diagnostics of the central server's code, the uploader and
// quorbit-hub (quorbit.hub); see core/logging.h.

#include <QLoggingCategory>

namespace quorbit {

Q_DECLARE_LOGGING_CATEGORY(lcHub)

}  // namespace quorbit

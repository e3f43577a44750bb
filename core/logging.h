#pragma once
// Developer diagnostics. Each layer declares its own category next to the
// code that uses it (pdv/logging.h, checkout/logging.h, ui/kit/logging.h,
// kitchen/logging.h, central/logging.h); all are quiet below warnings by default, and
// QT_LOGGING_RULES="quorbit.*.debug=true" shows every debug line (a sale's
// state changes, each command sent and answered, each journal write). The
// operator's log file is a separate thing: core/log.h.

#include <QLoggingCategory>

namespace quorbit {

Q_DECLARE_LOGGING_CATEGORY(lcCore)

}  // namespace quorbit

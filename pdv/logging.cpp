/*
 * Defines quorbit.pdv; debug and info messages stay off by default.
 */
#include "pdv/logging.h"

namespace quorbit {

Q_LOGGING_CATEGORY(lcPdv, "quorbit.pdv", QtWarningMsg)

}  // namespace quorbit

#pragma once
// Developer diagnostics of this layer (quorbit.pdv); see core/logging.h.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPdv)

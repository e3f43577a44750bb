/*
 * Reads the saved menu's bytes from the data folder and records them in the journal; an unreadable
 * file records nothing.
 */
#include "terminal/menuchange.h"
#include "core/context.h"
#include "core/textfile.h"
#include "pdv/journal.h"

namespace quorbit {

void recordMenuChange(const Context &context, Journal &journal)
{
    QByteArray bytes;
    if (textfile::readBytes(context.paths().dataDir + menu::kFileName, &bytes))
        journal.recordMenuChange(context.clock(), menu::kFileName, bytes);
}

}  // namespace quorbit

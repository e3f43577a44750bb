/*
 * Reads the menu file back from the data folder and gives its bytes to the journal; an unreadable
 * file records nothing.
 */
#include "terminal/menuchange.h"
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "pdv/journal.h"

namespace quorbit {

void recordMenuChange(Terminal &t)
{
    QByteArray bytes;
    if (textfile::readBytes(t.paths().dataDir + menu::kFileName, &bytes))
        t.journal().recordMenuChange(t.clock(), menu::kFileName, bytes);
}

}  // namespace quorbit

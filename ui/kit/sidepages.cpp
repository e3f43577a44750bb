/*
 * Looks up a registered side page by name in a linear scan.
 */
#include "ui/kit/sidepages.h"

namespace quorbit::ui {

// The first match wins when names repeat. The pointer leads into the list, so a later add() may
// invalidate it.
const SidePages::Page *SidePages::find(const QString &name) const
{
    for (const Page &p : m_pages)
        if (p.name == name)
            return &p;
    return nullptr;
}

}  // namespace quorbit::ui

#pragma once

namespace quorbit {

// A saved menu is an event of the journal (and so goes to the central
// server): the file as it was saved.

class Terminal;

void recordMenuChange(Terminal &t);

}  // namespace quorbit

#pragma once

namespace quorbit {

// A saved menu is an event of the journal (and so goes to the central
// server): the file as it was saved.

class Context;
class Journal;

void recordMenuChange(const Context &context, Journal &journal);

}  // namespace quorbit

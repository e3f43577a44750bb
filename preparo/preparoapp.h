#pragma once

namespace quorbit {

// quorbit-preparo: the preparation screen (TfrmPreparo) or, with --painel,
// the order-ready board (TfrmPainel), on the data folder beside the
// executable or the one given with --data.

namespace preparo {

int runApplication(int argc, char **argv);

}  // namespace preparo

}  // namespace quorbit

// Compiled against one layer's include root with PROBE naming a header: it
// compiles when the layer may see that header's folder.
#include PROBE

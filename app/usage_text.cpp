#include "usage_text.h"

namespace swaptide {

const char kSwitchesText[] =
    "Switches, written with - or / in any letter case:\n"
    "  -start   switch scanning on at start, when the stored directory exists\n"
    "  -min     minimise the window at start, when the stored directory exists\n"
    "  -watch   while scanning, a file arriving in the directory brings the next\n"
    "           pass forward; the pass every 45 seconds goes on as well\n";

}  // namespace swaptide

/*
 * Supplies the POSIX help wording; 130 and 143 are 128 plus SIGINT's 2 and SIGTERM's 15.
 */
#include "SystemHelp.h"

namespace sendtool {

SystemHelp HelpOnThisSystem() {
    return {
        "  --port N|DEVICE  port COM<N>, the device in QUILLON_COM<N> or else /dev/ttyS<N-1>,\n"
        "                   or the path of a serial device (default 1)\n",
        "130 or 143 stopped by SIGINT or SIGTERM.\n"};
}

}  // namespace sendtool

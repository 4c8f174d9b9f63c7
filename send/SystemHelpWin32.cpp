/*
 * Supplies the Windows help wording as string literals, whose pointers stay valid until the
 * program ends.
 */
#include "SystemHelp.h"

namespace sendtool {

SystemHelp HelpOnThisSystem() {
    return {
        "  --port N|DEVICE  port COM<N> (the device \\\\.\\COM<N>), also given as COM<N>,\n"
        "                   or the path of a serial device (default 1)\n",
        "130 stopped by Ctrl+C or Ctrl+Break.\n"};
}

}  // namespace sendtool

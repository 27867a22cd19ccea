/*
 * Passes the command line to RunKoviPos and returns its result as the exit code.
 */
#include "AppStart.h"

int main(int argc, char** argv)
{
    return RunKoviPos(argc, argv);
}

/*
 * Hands the command line to RunCli and returns its exit code.
 */
#include "cli/CliApp.h"

int main(int argc, char** argv) {
    return kinetra::RunCli(argc, argv);
}

/*
 * Starts the mail daemon: RunMailDaemon gets the command line, and its result is the exit status.
 */
#include "maildaemon/JVRMDService.h"

int main(int argc, char** argv) { return jvr::maildaemon::RunMailDaemon(argc, argv); }

#include "admin/yd/YDAdminProgram.h"

int main(int argc, char** argv) { return jvr::ydadmin::YDAdminProgramMain(argc, argv); }

// The one main of the main-window benchmarks (webadmin_main_bench, ydadmin_main_bench): each is
// built with its program's bench file, which says what is measured.
#include "bench/AdminMainBench.h"

int main(int argc, char** argv) { return jvr::bench::RunProgramMainBench(argc, argv); }

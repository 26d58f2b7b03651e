// The process entry of the program itself (teatable on Linux and Windows, and
// the browser page): it hands the command line to the program's main.
#include "program.h"

int main(int argc, char** argv) { return teatableMain(argc, argv); }

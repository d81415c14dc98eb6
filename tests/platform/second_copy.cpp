// Starts the library the way a second copy of the program would, in a
// process of its own. Exit status 0: InitializeLibrary succeeded; 1: it
// returned -1.
#include "gamelib.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    SetWindowTitle(argv[1]);
    if (InitializeLibrary() != 0) {
        return 1;
    }
    ShutdownLibrary();
    return 0;
}

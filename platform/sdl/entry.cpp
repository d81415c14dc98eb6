// The process entry: the game's WinMain gets the arguments as one command
// line, and its result becomes the exit status (-1 is 255).
#include <string>

#include "gamelib.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            commandLine += ' ';
        }
        commandLine += argv[i];
    }
    return WinMain(nullptr, nullptr, commandLine.data(), 0);
}

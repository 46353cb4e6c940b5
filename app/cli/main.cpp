#include <iostream>

#include "app/cli/cli.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // The report carries its own line ends.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return rostermark::RunCommand(argc, argv, std::cout, std::cerr);
}

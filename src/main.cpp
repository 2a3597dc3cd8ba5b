#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/App.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One heap for every thread: the start-up helpers and the software GL's threads would each
    // keep an arena of freed memory (3-4 MB resident); they allocate little once drawing starts.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    return blinker::runApp(args, std::cout, std::cerr);
}

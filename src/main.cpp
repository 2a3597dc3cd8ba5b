#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/App.h"
#include "app/Cli.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One heap for every thread: the start-up helpers and the software GL's threads would each
    // keep an arena of freed memory (3-4 MB resident); they allocate little once drawing starts.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
#ifndef NDEBUG
    // A debug build stops at the first set-up fault, where it starts; a release
    // build logs it and goes on with a stand-in. Scenarios keep the release way:
    // they read set-up faults as log lines (`log`).
    if (const blinker::CliParse parse = blinker::parseCommandLine(args); parse.ok() && parse.options.scenarios.empty())
        blinker::Log::get().setStrict(blinker::stopAtSetupFault);
#endif
    return blinker::runApp(args, std::cout, std::cerr);
}

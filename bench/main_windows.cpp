// The table's rows for the Windows build.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "cases.h"
#include "harness.h"

int main(int argc, char** argv) {
    using namespace bench;
    if (argc < 2) {
        std::fputs("Usage: bench FIGURES_TO_READ [block] [chain] [value] [endpoint] [listing] [mode]\n", stderr);
        return EXIT_FAILURE;
    }
    // In text mode the C runtime would turn each \n into \r\n. The switch has to come before the
    // first row is printed.
    _setmode(_fileno(stdout), _O_BINARY);  // The rows end as the native ones above them do.
    // No heading is printed here, so the rows can follow the native table. Only the chain group
    // gets argv[1]; names start at argv[2].
    return RunGroups({argv + 2, argv + argc}, {{"block", RunSlowestBlockCases},
                                               {"chain", [=] { RunWindowsChainCases(argv[1]); }},
                                               {"value", RunPutValueCase},
                                               {"endpoint", RunNewEndpointCase},
                                               {"listing", RunListingCase},
                                               {"mode", RunPutOpModeCase}});
}

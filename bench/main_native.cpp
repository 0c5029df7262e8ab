// The table's heading and its native rows.
#include <cstdio>
#include <cstdlib>

#include "cases.h"
#include "harness.h"

int main(int argc, char** argv) {
    using namespace bench;
    // Without argv[1] the range from argv + 2 to argv + argc below would run backwards.
    if (argc < 2) {
        std::fputs("Usage: bench FIGURES_TO_WRITE [block] [fft] [renderer] [eq] [chain]\n", stderr);
        return EXIT_FAILURE;
    }
    PrintHeading();
    // Only the chain group gets argv[1]. Names start at argv[2], and with none given all five
    // groups run.
    return RunGroups({argv + 2, argv + argc}, {{"block", RunSlowestBlockCases},
                                               {"fft", RunFftCases},
                                               {"renderer", RunRendererCase},
                                               {"eq", RunEqCases},
                                               {"chain", [=] { RunChainCases(argv[1]); }}});
}

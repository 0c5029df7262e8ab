// The groups of cases. Each prints its rows, and throws when an output is wrong.
#pragma once

#include <filesystem>

namespace bench {

/// Must come first in its process: one row is the block that computes the renderer's tables.
void RunSlowestBlockCases();
void RunFftCases();
void RunRendererCase();
void RunEqCases();

/// Leaves its figures in the file, for the Windows build to compare itself with.
void RunChainCases(const std::filesystem::path& nativeFigures);
void RunWindowsChainCases(const std::filesystem::path& nativeFigures);

void RunPutValueCase();
void RunNewEndpointCase();
void RunListingCase();
void RunPutOpModeCase();

}  // namespace bench

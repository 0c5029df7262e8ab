// Event names are machine-wide, and tests run side by side. As with the registry, each process gets its own.
#pragma once

#include <string>

#include "common/win/Owners.h"

namespace test {

/// An auto-reset event that only this process finds under `name`: from now on the test program, and vuzedi64.dll if it
/// is loaded, open no other process's events.
UniqueHandle CreatePrivateEvent(const std::wstring& name);

}  // namespace test

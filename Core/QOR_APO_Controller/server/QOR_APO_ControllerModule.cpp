#include "QOR_APO_Controller/server/QOR_APO_ControllerModule.h"

std::wstring CQOR_APO_ControllerModule::Path() const {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(handle, path, MAX_PATH);
    return {path, length < MAX_PATH ? length : 0};
}

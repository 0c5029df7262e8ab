/*
 * Sets up the control catalogue from a folder, once, and gives out endpoint enumerators after
 * that. A non-empty apoFolder is the mark of a set-up system that both methods test.
 */
#include "QOR_APO_Controller/QORAPOSystem.h"

#include "QOR_APO_Controller/ComResults.h"
#include "QOR_APO_Controller/QOREndpointEnumerator.h"
#include "QOR_APO_Controller/server/GuardComCall.h"
#include "common/win/ModuleFolders.h"

STDMETHODIMP CQORAPOSystem::EnumerateQOREndpoints(IQOREndpointEnumerator** enumerator) {
    return GuardComGetter(enumerator, [&] {
        return apoFolder.empty() ? kResultNotInitialized
                                 : HandOut(CQOREndpointEnumerator::CreateEnumerator(this), enumerator);
    });
}

STDMETHODIMP CQORAPOSystem::InitializeSystem(BSTR apoPath) {
    if (!apoFolder.empty()) {
        return kResultAlreadyInitialized;
    }
    return GuardComCall([&] {
        // No path, or an empty one, means the folder that holds this module.
        std::wstring folder = apoPath != nullptr && *apoPath != 0 ? apoPath : GetFolderOfPath(controllerModule.Path());
        if (folder.empty()) {
            return E_FAIL;
        }
        if (folder.back() != L'\\') {
            folder += L'\\';
        }
        processInfo = std::make_unique<QORAPOProcessInfo>(folder.c_str());
        // Set last: if building the catalogue throws, the folder stays empty and InitializeSystem
        // can be called again.
        apoFolder = std::move(folder);
        return S_OK;
    });
}

/*
 * Builds a mode object for each step of a walk over the listed modes. The cursor is advanced while
 * the arguments are evaluated, before the mode is made, so the next call passes over a mode that
 * failed.
 */
#include "QOR_APO_Controller/QORAPOOpModeEnumerator.h"

#include "QOR_APO_Controller/QOROperatingMode.h"
#include "QOR_APO_Controller/server/GuardComCall.h"

CQORAPOOpModeEnumerator::CQORAPOOpModeEnumerator(CQORCOMEndpointInfo& owner)
    : endpoint(&owner), modes(owner.Configuration().GetOperatingModes()) {}

STDMETHODIMP CQORAPOOpModeEnumerator::Next(IQOROperatingMode** mode) {
    if (mode != nullptr) {
        *mode = nullptr;
    }
    if (cursor == modes.size()) {
        return S_FALSE;
    }
    // The cursor moves on whatever the result.
    return GuardComCall(
        [&] { return HandOut(CQOROperatingMode::CreateForEndpoint(*endpoint.Get(), modes[cursor++]), mode); });
}

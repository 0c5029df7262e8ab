// A stand-in for the processing library, from which tests and examples get their control catalogue. It offers one
// process: the controller's own engine wrapper.
#include <cstring>
#include <exception>

#include "qor-orvix-util/QORTech_Orvix.h"

extern "C" {

__declspec(dllexport) void QORTechEnumProcesses(void (*callback)(const char* name, void* context), void* context) {
    callback(QORTech_Orvix::kName, context);
}

__declspec(dllexport) bool QORTechCreateProcess(const char* name, IQORDSP** process, const char* location) {
    if (name == nullptr || process == nullptr || std::strcmp(name, QORTech_Orvix::kName) != 0) {
        return false;
    }
    try {
        *process = new QORTech_Orvix(location, name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

__declspec(dllexport) void QORTechDestroyProcess(IQORDSP* process) {
    if (process != nullptr) {
        process->Destroy(IQORDSP::kFreeMemory);
    }
}
}

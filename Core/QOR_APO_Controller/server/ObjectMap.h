#pragma once

#include <span>

#include "QOR_APO_Controller/server/ComObject.h"

/// Makes an object of one class, aggregated when there is an outer object, and answers its own IUnknown.
using ObjectCreator = ComPtr<IUnknown> (*)(IUnknown* outer);

/// A class that the library registers.
struct ObjectMapEntry {
    const CLSID& classId;
    int scriptId;          ///< Its registrar script, a resource of type REGISTRY.
    ObjectCreator create;  ///< Null for a class that only its parent objects make.
};

/// The `ObjectCreator` of a class that can be made without arguments.
template <typename Class>
ComPtr<IUnknown> CreateObject(IUnknown* outer) {
    Class* object = MakeComObject<Class>().Detach();
    return AdoptReference<IUnknown>(outer != nullptr ? object->Aggregate(outer) : object);
}

/// The registered classes, in the order of registration. The DLL defines it, above the classes that it lists.
std::span<const ObjectMapEntry> ObjectMap();

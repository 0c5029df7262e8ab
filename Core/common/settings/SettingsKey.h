#pragma once

#include "common/win/Owners.h"

class QORAPOEndpointInfo;

/// Opens the endpoint's settings key to read, write and watch its values; null when there is none. Never creates it.
UniqueKey OpenSettingsKey(const QORAPOEndpointInfo& endpoint);

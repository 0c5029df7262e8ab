// Resource ids of vuzedi64.dll.
#pragma once

#define IDR_TYPE_LIBRARY 1
#define IDS_PROJECT_NAME 100

// Registrar scripts, of resource type REGISTRY.
#define IDR_APPLICATION 101
#define IDR_SYSTEM 106
#define IDR_ENDPOINT_INFO 110
#define IDR_OPERATING_MODE 111
#define IDR_CONTROL_ENUMERATOR 112
#define IDR_CONTROL 113
#define IDR_OP_MODE_ENUMERATOR 114
#define IDR_CONFIG_ENUMERATOR 116
#define IDR_CONFIG_PROPERTY 117
#define IDR_INTEL_DSP 119

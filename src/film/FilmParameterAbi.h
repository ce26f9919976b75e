#pragma once

// C interface of the film-parameter library, which reads the parameter block at the end of a FEX
// film and answers questions about it by number. The library keeps the block of the last film
// loaded; it is used on one thread only. Texts are UTF-8, NUL-terminated, owned by the library and
// valid until the next KFP_Load call. docs/filmparameter-library.md describes the numbers and the
// block layout.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Reads up to `size` bytes from the film file into `buffer`; returns the count read (0 at the end,
// negative on an error). `context` is the caller's.
typedef int64_t (*KFP_ReadFunction)(void* context, void* buffer, int64_t size);

// "FPLoad": reads the parameter block through `read`, starting at the reader's current position.
// Returns 0 on success; otherwise a negative code, and "FPGetStr" 0 gives the reason.
typedef int32_t (*KFP_Load)(KFP_ReadFunction read, void* context);
// "FPGetStr": text by number; an empty text for numbers without a text.
typedef const char* (*KFP_GetStr)(int32_t number);
// "FPGetDouble": double by number; 0 for numbers without a double.
typedef double (*KFP_GetDouble)(int32_t number);
// "FPGetInt": integer by number; 0 for numbers without an integer.
typedef int32_t (*KFP_GetInt)(int32_t number);
// "FPGetLayerCount": number of layers of the loaded block.
typedef int32_t (*KFP_GetLayerCount)(void);
// "FPGetLayer": layer `index` (0 .. count - 1); thickness in cm, bulk density in kg/m³, colour as
// 0x00BBGGRR. Returns 0, or -1 (outputs untouched) for an index out of range.
typedef int32_t (*KFP_GetLayer)(int32_t index, const char** name, double* thickness,
                                int32_t* elementCount, double* bulkDensity, int32_t* colour);
// "FPSetXCenterVector": fills centres[0 .. highIndex] with the element centres in cm from surface
// 1, at most as many as the block holds; returns the count filled.
typedef int32_t (*KFP_SetXCenterVector)(float* centres, int32_t highIndex);

#ifdef __cplusplus
}
#endif

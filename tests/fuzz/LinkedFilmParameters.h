/*
 * Declares the C entry points of the film-parameter library and hands their addresses to the one
 * TFilmParameterLibrary instance; the FEX targets call this once, before they open a film, and go
 * on whatever bool it returns.
 */
#pragma once

#include "film/FilmParameterLibrary.h"

// Our film-parameter library, compiled into the target: the fuzzing build makes no plugins.
extern "C" {
int32_t FPLoad(KFP_ReadFunction read, void* context);
const char* FPGetStr(int32_t number);
double FPGetDouble(int32_t number);
int32_t FPGetInt(int32_t number);
int32_t FPGetLayerCount(void);
int32_t FPGetLayer(int32_t index, const char** name, double* thickness, int32_t* elementCount,
                   double* bulkDensity, int32_t* colour);
int32_t FPSetXCenterVector(float* centres, int32_t highIndex);
}

inline bool UseLinkedFilmParameters() {
    return kinetra::TFilmParameterLibrary::Instance().UseLinked(
        FPLoad, FPGetStr, FPGetDouble, FPGetInt, FPGetLayerCount, FPGetLayer, FPSetXCenterVector);
}

#pragma once

// C interface of the external-data library, which finds measured sensor series for a film. Used
// on one thread only. Dates are doubles in days since 30 December 1899; a value of -9e9 means "no
// value". docs/external-data-library.md describes our implementation and its file format.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// "EDICreateHandle": the measured data of the film at `filmPath` (full path, UTF-8,
// NUL-terminated); -1 when the film has none.
typedef int32_t (*KEDI_CreateHandle)(const char* filmPath);
// "EDIFreeHandle": releases a handle; -1 and unknown handles are ignored.
typedef void (*KEDI_FreeHandle)(int32_t handle);
// "EDIGetChannelCount": number of channels (sensors); 0 for an unknown handle.
typedef int32_t (*KEDI_GetChannelCount)(int32_t handle);
// "EDIGetChannelInfo": kind (0 temperature in °C, 3 relative humidity in %), depth in cm from
// surface 1, name (owned by the library, valid until the handle is freed; copy it at once) and
// marker colour (0x00BBGGRR) of channel `channel` (from 0). Outputs untouched when out of range.
typedef void (*KEDI_GetChannelInfo)(int32_t handle, int32_t channel, int32_t* kind,
                                    double* position, const char** name, int32_t* colour);
// "EDIGetChannelData": one value per channel at `date` into values[0 .. highIndex].
typedef void (*KEDI_GetChannelData)(int32_t handle, double date, double* values, int32_t highIndex);
// "EDIGetCourseCount": number of measured points in time.
typedef int32_t (*KEDI_GetCourseCount)(int32_t handle);
// "EDIGetCourseData": the measured times and the series of two channels; a channel index of -1
// means that quantity is not wanted. Each array is filled up to its highest index.
typedef void (*KEDI_GetCourseData)(int32_t handle, double* times, int32_t timesHigh,
                                   double* temperatures, int32_t temperaturesHigh,
                                   double* humidities, int32_t humiditiesHigh,
                                   int32_t temperatureChannel, int32_t humidityChannel);

#ifdef __cplusplus
}
#endif

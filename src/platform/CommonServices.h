#pragma once

namespace kinetra {

class SettingsStore;

// Sets up the process-wide services of common from the machine settings, once at start before
// any window: the ReducedUnits switch ("SOFTWARE\ORB-Software\TAVO4", false when missing) and the
// translation table, which locates and loads its language file at once.
void StartCommonServices(const SettingsStore& store);

// Frees the translation table at program end (writing the missing-text file when
// LogMissingTexts is on).
void StopCommonServices();

} // namespace kinetra

/*
 * Carries machine settings into the process-wide unit switch and translation table at start; only
 * the table is taken down again at the end.
 */
#include "platform/CommonServices.h"

#include "common/PropTrans.h"
#include "common/UnitSystem.h"
#include "platform/SettingsStore.h"

namespace kinetra {

using namespace Qt::StringLiterals;

void StartCommonServices(const SettingsStore& store) {
    SetReducedUnits(store.readMachineBool(u"SOFTWARE\\ORB-Software\\TAVO4"_s, u"ReducedUnits"_s));
    SetPropTrans(std::make_unique<TPropTrans>(store.machineValueReader()));
}

void StopCommonServices() {
    SetPropTrans(nullptr);
}

} // namespace kinetra

/*
 * Registers a QTabBar handler that runs every tab's caption and tool tip through the given
 * translation and writes back only texts that changed.
 */
#include "tools/WidgetTranslation.h"

#include "common/PropTrans.h"

#include <QTabBar>

namespace kinetra {

void InstallWidgetTranslation() {
    AddTranslationHandler("QTabBar", [](QObject* object, const auto& translate) {
        // The cast requires the object to be a QTabBar.
        auto* bar = static_cast<QTabBar*>(object);
        for (int i = 0; i < bar->count(); ++i) {
            if (const QString text = translate(bar->tabText(i)); text != bar->tabText(i))
                bar->setTabText(i, text);
            if (const QString tip = translate(bar->tabToolTip(i)); tip != bar->tabToolTip(i))
                bar->setTabToolTip(i, tip);
        }
    });
}

} // namespace kinetra

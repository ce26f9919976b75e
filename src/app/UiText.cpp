/*
 * Small helpers for the viewer's texts: one hands a text to the translator, one fills in
 * placeholders, and one reads a machine setting with an empty default.
 */
#include "app/UiText.h"

#include "common/PropTrans.h"
#include "platform/SettingsStore.h"

namespace kinetra {

QString TranslateUiText(const QString& text) {
    return TranslateText(text);
}

QString FormatUiText(const QString& format, const QStringList& arguments) {
    const QString& translated = format;
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < translated.size(); ++i) {
        if (translated[i] == u'%' && i + 1 < translated.size() && translated[i + 1] == u's') {
            // A placeholder with no argument left vanishes: "%s of %s" with the single argument
            // "a" gives "a of ".
            if (next < arguments.size())
                result += arguments[next];
            ++next;
            // Steps over the "s"; inserted arguments are not scanned again, so a "%s" inside one
            // stays.
            ++i;
        } else {
            result += translated[i];
        }
    }
    return result;
}

QString ReadInstDir() {
    const SettingsStore store;
    return store
        .readMachineString(QStringLiteral("Software\\ORB-Software\\TAVO5"),
                           QStringLiteral("InstDir"))
        .value_or(QString());
}

} // namespace kinetra

#include "app/UiText.h"

namespace kinetra {

QString TranslateUiText(const QString& text) {
    return text;
}

QString FormatUiText(const QString& format, const QStringList& arguments) {
    const QString& translated = format;
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < translated.size(); ++i) {
        if (translated[i] == u'%' && i + 1 < translated.size() && translated[i + 1] == u's') {
            if (next < arguments.size())
                result += arguments[next];
            ++next;
            ++i;
        } else {
            result += translated[i];
        }
    }
    return result;
}

QString ReadInstDir() {
    return {};
}

} // namespace kinetra

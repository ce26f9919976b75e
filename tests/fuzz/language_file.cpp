// Language files as the translation service reads them from disk: plain or gzip, in any
// encoding. The seeds include gzip files, so that the fuzzer mutates compressed streams too.
#include "FuzzInput.h"

#include "common/PropTrans.h"

using namespace kinetra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = WriteFuzzInput(QStringLiteral("German.lan"), data, size);
    TPropTrans translation({}, QStringLiteral("/nonexistent/kinetra"));
    translation.LoadLanguageFile(path);
    (void)translation.TranslateText(QStringLiteral("Temperature"));
    (void)translation.TranslateText(QStringLiteral("unable to open File%s%s"));
    return 0;
}

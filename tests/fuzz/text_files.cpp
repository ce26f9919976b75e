// Language files, ini files and translated patterns come from outside the program: none of them
// may crash the reader, whatever their bytes.
#include "common/IniFile.h"
#include "common/PropTrans.h"
#include "common/TextCodec.h"
#include "common/TextFormat.h"

#include <cstddef>
#include <cstdint>

using namespace kinetra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto texts = TPropTrans::parseLanguageFile(bytes)) {
        for (auto it = texts->cbegin(); it != texts->cend(); ++it)
            (void)FormatText(it.value(), {QStringLiteral("file.fid"), 3, 2.5});
    }
    const IniFile ini = IniFile::fromText(DecodeUnicodeText(bytes));
    for (const QString& section : ini.sections())
        for (const QString& key : ini.keys(section))
            (void)ini.value(section, key);
    return 0;
}

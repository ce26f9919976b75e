/*
 * Maps a file name's extension to a format code and the code to a reader class. The name and the
 * file's existence are checked before the switch; opening and positioning the reader is left to
 * OpenClimateReader, whose failures pass through to the caller.
 */
#include "climate/OpenClimateFile.h"

#include "climate/EPWClimate.h"
#include "climate/IWECClimate.h"
#include "climate/ORBClimate.h"
#include "climate/TAClimate.h"
#include "climate/TAVOClimate.h"
#include "climate/TBClimate.h"
#include "climate/TRY2004Climate.h"

#include <QFileInfo>

namespace kinetra {

int ClimateFormatOf(const QString& fileName) {
    // The index found here is returned as the format code, so the order must stay that of the
    // ClimateFormat values used in the switch below.
    static const QString extensions[] = {QStringLiteral(".TRY"), QStringLiteral(".WET"),
                                         QStringLiteral(".TBC"), QStringLiteral(".KLI"),
                                         QStringLiteral(".TAC"), QStringLiteral(".IWC"),
                                         QStringLiteral(".DAT"), QStringLiteral(".EPW")};
    // Just the text after the last dot counts: "a.b.epw" gives ".EPW". A name without an extension
    // gives ".", which matches no entry.
    const QString suffix = u'.' + QFileInfo(fileName).suffix().toUpper();
    for (int code = 0; code < 8; ++code)
        if (suffix == extensions[code])
            return code;
    return kFormatUnsupported;
}

std::shared_ptr<IClimateSource> OpenClimateFile(const QString& fileName,
                                                const ClimateSettings& settings) {
    // Tested before the existence check, so that an empty name gets its own message and not
    // kClimateNotFound.
    if (fileName.isEmpty())
        throw EClimateError::other(QStringLiteral("No Climate File selected"), fileName);
    if (!QFileInfo::exists(fileName))
        throw EClimateError::make(kClimateNotFound, fileName);
    // Numbers are read by the readers themselves, independently of any locale: nothing
    // process-wide is changed here.
    switch (ClimateFormatOf(fileName)) {
    case kFormatTRY:
        return OpenClimateReader<TTRYClimate>(fileName, settings);
    case kFormatWET:
        return OpenClimateReader<TORBClimate>(fileName, settings);
    case kFormatTBC:
        return OpenClimateReader<TTBClimate>(fileName, settings);
    case kFormatKLI:
        return OpenClimateReader<TTAVOClimate>(fileName, settings);
    case kFormatTAC:
        return OpenClimateReader<TTAClimate>(fileName, settings);
    case kFormatIWC:
        return OpenClimateReader<TIWECClimate>(fileName, settings);
    case kFormatDAT:
        return OpenClimateReader<TTRY2004Climate>(fileName, settings);
    case kFormatEPW:
        return OpenClimateReader<TEPWClimate>(fileName, settings);
    default:
        throw EClimateError::other(
            QStringLiteral("The type of the selected climate file is not supported"), fileName);
    }
}

} // namespace kinetra

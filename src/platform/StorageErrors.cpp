/*
 * Composes the translated messages of the storage exceptions: each constructor hands
 * FormatTranslated a format and its arguments in order, with line breaks passed as arguments, so
 * the format holds a place for a break rather than the break itself.
 */
#include "platform/StorageErrors.h"

#include "common/PropTrans.h"

namespace kinetra {

using namespace Qt::StringLiterals;

EFileRead::EFileRead(const QString& fileName)
    : EStorage(FormatTranslated(u"An error occurred during reading from file: %s\"%s\"."_s,
                                {u"\n"_s, fileName})) {}

EFileWrite::EFileWrite(const QString& fileName)
    : EStorage(FormatTranslated(u"An error occurred during writing to file: %s\"%s\"."_s,
                                {u"\n"_s, fileName})) {}

ECreateStorage::ECreateStorage(const QString& section, const QString& fileName)
    : EStorage(FormatTranslated(u"Section \"%s\"%s in file \"%s\"%s could not be created."_s,
                                {section, u"\n"_s, fileName, u"\n"_s})) {}

} // namespace kinetra

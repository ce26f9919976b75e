#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kinetra {

// Single-byte Windows-1252 text (file names, labels and texts inside our binary formats).
QString DecodeWindows1252(QByteArrayView bytes);

// Characters without a Windows-1252 code become '?'.
QByteArray EncodeWindows1252(QStringView text);

// Text of a file whose encoding is not fixed: a byte-order mark selects UTF-8, UTF-16 LE or
// UTF-16 BE (the mark is dropped); without one the bytes are UTF-8 when they are valid UTF-8,
// else Windows-1252.
QString DecodeUnicodeText(QByteArrayView bytes);

} // namespace kinetra

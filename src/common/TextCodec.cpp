/*
 * Converts between byte strings and QString. DecodeUnicodeText tries the byte-order marks first,
 * then strict UTF-8, and falls back to DecodeWindows1252.
 */
#include "common/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kinetra {

QString DecodeWindows1252(QByteArrayView bytes) {
    QStringDecoder decoder("windows-1252");
    // Qt without ICU knows no Windows-1252; Latin-1 differs only in 0x80..0x9F.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray EncodeWindows1252(QStringView text) {
    QStringEncoder encoder("windows-1252");
    // Without the codec Latin-1 stands in, so a character such as the euro sign is then not
    // encodable.
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray bytes = encoder.encode(text);
    // The encoder marks unmappable characters with the substitute control character.
    bytes.replace('\x1a', '?');
    return bytes;
}

QString DecodeUnicodeText(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder.decode(bytes.sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder.decode(bytes.sliced(2));
    }
    // Stateless makes a sequence cut off at the end count as an error too: a text ending in the
    // single byte 0xE9 is then decoded as Windows-1252 and ends in "é".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(bytes);
}

} // namespace kinetra

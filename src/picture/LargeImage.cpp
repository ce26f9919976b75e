/*
 * Puts a QImage over a TLargeBuffer's memory and leaves it to the image's cleanup function to
 * delete the buffer.
 */
#include "picture/LargeImage.h"

#include "platform/LargeBuffer.h"

#include <memory>
#include <new>

namespace kinetra {

QImage NewLargeImage(QSize size, QImage::Format format) {
    if (size.isEmpty())
        return {};
    // Rows of whole 32-bit words, as QImage lays them out itself.
    const qsizetype depth = QImage::toPixelFormat(format).bitsPerPixel();
    // For example, 5 pixels of 24 bits: (120 + 31) / 32 = 4 words, so 16 bytes.
    const qsizetype bytesPerLine = (size.width() * depth + 31) / 32 * 4;
    std::unique_ptr<TLargeBuffer> pixels;
    try {
        pixels = std::make_unique<TLargeBuffer>(std::size_t(bytesPerLine) * size.height());
    } catch (const std::bad_alloc&) {
        return {};
    }
    auto* data = static_cast<uchar*>(pixels->Data());
    QImage image(
        data, size.width(), size.height(), bytesPerLine, format,
        [](void* buffer) { delete static_cast<TLargeBuffer*>(buffer); }, pixels.get());
    if (image.isNull())
        return {};
    // Only a valid image takes the buffer over; after a null one the unique_ptr still frees it.
    pixels.release();
    return image;
}

} // namespace kinetra

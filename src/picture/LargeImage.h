#pragma once

#include <QImage>
#include <QSize>

namespace kinetra {

// An uninitialised image whose pixels lie in a huge-page mapping (see TLargeBuffer): a large
// picture made once per drawing then costs a few page faults instead of hundreds. The pixels
// are released with the last copy of the image. Null when there is no memory for it.
QImage NewLargeImage(QSize size, QImage::Format format);

} // namespace kinetra

#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>

namespace kinetra {

// Appends to `out` the bytes of items [0, count) that `write(first, last, part)` appends to
// `part` for items [first, last). A run of at least `minimumPerPart` items per processor is
// written in parts side by side (at most four) and joined in order, so `write` must give each
// item's bytes from that item alone and may run on several threads at once.
void AppendInParts(QByteArray& out, std::size_t count, std::size_t minimumPerPart,
                   const std::function<void(std::size_t, std::size_t, QByteArray&)>& write);

} // namespace kinetra

#pragma once

namespace kinetra {

// Lets the translation of forms reach the widget texts that are no properties: the captions and
// tool tips of tab bars. Call once at start, before the first form is made; calling it again does
// no harm.
void InstallWidgetTranslation();

} // namespace kinetra

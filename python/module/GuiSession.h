#pragma once

namespace kinetra {

// The film picture and the statistics lay out texts, which needs a QGuiApplication. The module
// makes one on first use, on the offscreen platform unless QT_QPA_PLATFORM names another (it
// never shows a window, so a display is neither needed nor used), or uses the one the process
// already has. Throws std::runtime_error when the process has a Qt application without GUI.
void EnsureGuiApplication();

// Ends the application the module made, if any, when it was made on this thread; called when
// the interpreter exits.
void EndGuiApplication();

} // namespace kinetra

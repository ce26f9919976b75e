#pragma once

#include <QString>

namespace kinetra {

// The user's private runtime folder, for sockets and Qt's own files: $XDG_RUNTIME_DIR when it is
// set and private to us, else "kinetra-<uid>" in the temporary folder, created with mode 0700.
// A folder there that is not ours alone (another user made it first, or it is a link) is never
// used.
class RuntimeFolder {
public:
    // The folder, or empty and `error` (naming the folder and the reason).
    static QString path(QString& error);

    // Sets $XDG_RUNTIME_DIR to our folder when it is unset, so that Qt uses a private folder
    // (and says nothing about it); call before the application object is made.
    static void provide();

    // Empty when `folder` is a real folder (not a link) owned by `uid` that no one else may enter;
    // else the reason.
    static QString checkPrivate(const QString& folder, unsigned uid);
};

} // namespace kinetra

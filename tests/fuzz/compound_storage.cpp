// Opens a damaged compound (structured-storage) file and reads the sections and streams a project
// file holds. Every failure must be one of the storage errors.
#include "FuzzInput.h"

#include "platform/CompoundStorage.h"
#include "platform/StorageErrors.h"

using namespace kinetra;

// libgsf leaks a directory entry of a damaged file (see lsan.supp). glib and libgsf have no frame
// pointers, so only the slow unwinder reaches the frame the suppression names.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = WriteFuzzInput(QStringLiteral("project.tvo"), data, size);
    if (path.isEmpty())
        return 0;
    try {
        const std::unique_ptr<StorageContext> storage = StorageContext::Open(path);
        (void)storage->ReadText(QStringLiteral("Version"));
        storage->OpenSection(QStringLiteral("Component"));
        (void)storage->ReadText(QStringLiteral("Name"));
        storage->OpenStream(QStringLiteral("Data"));
        (void)storage->Read(16);
        (void)storage->Read(1 << 20);
    } catch (const EStorage&) {
    }
    return 0;
}

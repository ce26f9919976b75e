// The message a later start sends to the running viewer, read as the viewer reads it.
#include "platform/SingleInstance.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kinetra;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    SingleInstance::Message message;
    qint64 used = 0;
    if (SingleInstance::ReadMessage(bytes, message, used) == SingleInstance::Reading::Complete &&
        (used > bytes.size() || message.Text.contains('\0')))
        __builtin_trap();
    (void)QString::fromUtf8(message.Text);
    return 0;
}

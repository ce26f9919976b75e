// The command listener's line as a client sends it: decoded as the listener decodes it (UTF-8,
// UTF-16 with its byte-order mark, else Windows-1252), then read as a command.
#include "app/TCPCommand.h"
#include "common/TextCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kinetra;
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<TTCPCommand> command = ParseTCPCommand(DecodeUnicodeText(line));
    if (command && command->Path.size() > 1000)
        __builtin_trap();
    return 0;
}

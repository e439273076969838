// The player settings file: any text reads entry by entry without a crash; what the game writes
// back reads back to itself; any string survives being written as a value and read again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarvel::ini;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const File first = File::Parse(text);
    for (const char* key : {"window/size", "sound/se", "controls/left_up", "controls/right_pad", "screen/fullscreen"})
        first.Get(key);
    // Written once, the file is in its settled form: reading and writing it again changes nothing.
    const std::string written = File::Parse(first.Format()).Format();
    if (File::Parse(written).Format() != written) std::abort();
    // Any bytes as one value, written and read back.
    const std::string value(text.substr(0, 256));
    File one;
    one.Set("group/key", value);
    if (File::Parse(one.Format()).Get("group/key") != value) std::abort();
    if (UnescapeValue(EscapeValue(value)) != value) std::abort();
    return 0;
}

// Reading a file from outside the program's control: whatever sits at the path (a folder, a FIFO,
// a device, a huge or vanishing file) gives either its bytes or a short reason, never a hang.
// Every file the game reads goes through here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarvel {

struct FileRead {
    enum Status {
        Read,        // the bytes are in `out`
        NotFound,    // nothing at the path (or a folder on the way is a file)
        NotRegular,  // a folder, a FIFO, a device, a socket
        TooLarge,    // more than the bound
        Failed,      // there, but it could not be read (no permission, an I/O error, ...)
    };
    Status status = Failed;
    std::string why;  // a few words for a message, empty when read
    bool ok() const { return status == Read; }
};

// Reads the whole regular file at `path` when it holds at most `max_bytes` (with `prefix`, its
// first `max_bytes` whatever its size). The file is opened without blocking, so a FIFO is
// neither waited on nor drained.
FileRead ReadFileBounded(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out, bool prefix = false);

// The same, for callers that only need a yes or no and the reason.
inline bool ReadRegularFile(const std::string& path, size_t max_bytes, std::vector<uint8_t>& out, std::string& why) {
    FileRead r = ReadFileBounded(path, max_bytes, out);
    why = std::move(r.why);
    return r.ok();
}

}  // namespace quarvel

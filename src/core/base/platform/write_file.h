// Writing a file so that whatever happens on the way (a full disk, a read-only folder, a kill at
// any moment) the old file stays whole. Every file the game writes goes through here.
//
// The bytes go to a temporary file of a new unique name beside the target (".NAME.XXXXXX.q2tmp",
// created exclusively, so nothing already at that name is ever followed or overwritten), are
// flushed, then renamed over the target. A writer holds a lock on its temporary file while it
// works; a temporary file that nobody holds was left by a process that died, and is removed by
// the next write into its folder or by RemoveStaleTemporaries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel {

// Writes `size` bytes as the new content of `path`. A symbolic link at `path` is written through
// to the end of its chain (the link stays, a player may keep a file in a synced folder); anything
// else there that is not a regular file is left alone and refused. A new file gets 0644 less the
// umask, a replaced one keeps its permissions; with `owner_only` (secrets) the file is 0600 from its
// first byte whatever was there before. False with `why` set (a few words) on failure, and then the
// old file is as it was and no temporary file is left.
bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size, std::string& why,
                         bool owner_only = false);
inline bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
    return WriteFileAtomically(path, bytes.data(), bytes.size(), why);
}

// True for the names of the temporary files above.
bool IsTemporaryName(std::string_view name);

// Removes the temporary files in `dir` left by writers that died (their lock is gone); a file of
// another name, of another user, or one a live writer holds is never touched. Returns how many
// were removed.
int RemoveStaleTemporaries(const std::string& dir);

// Removes what earlier versions' writers of the file `name` left in `dir` when killed half-way
// ("NAME.XXXXXX"; they took no lock, so only those of this user untouched for ten minutes).
int RemoveOldTemporaries(const std::string& dir, std::string_view name);

}  // namespace quarvel

#pragma once
// A mark that one set of content files passed the level checks. The checks build every house's
// walk grid and police surface, most of a start on one core; a start with the same files (the
// build's own content, or a player's unchanged house) finds the mark and skips them. Any change to
// a file the checks read gives another key, and so a full check.
#include <cstdint>
#include <filesystem>
#include <string>

namespace heist::content {

/// A fingerprint of what the level checks read: the material and theme catalogues, each level
/// file's name and bytes, and the names of the models. 0 when one of them cannot be read.
uint64_t CheckedContentKey(const std::string& contentDir);

/// Whether a mark for `key` lies beside the program (left by the build) or in the user's cache,
/// written no earlier than the program: an older program's checks may have been others. In the
/// browser: whether the page's data carries it (its build checked the content it packed).
bool HasCheckStamp(uint64_t key);

/// Leaves the mark for `key` in `dir` (made if missing) and takes away the marks of other content
/// there. False, with `error` set, when it cannot be written.
bool WriteCheckStamp(const std::filesystem::path& dir, uint64_t key, std::string& error);

}  // namespace heist::content

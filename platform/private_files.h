#pragma once
// Files and folders that hold the player's data (prefs, outbox, logs): readable by their owner only.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

/// Mode of the files we create: read and write for the owner, nothing for anyone else.
inline constexpr unsigned kPrivateFileMode = 0600;
/// Mode of the folders we create.
inline constexpr unsigned kPrivateDirectoryMode = 0700;

/// Creates `dir` and any missing parents with kPrivateDirectoryMode (narrowed further by the
/// umask). Folders that already exist keep their mode: a path the user chose may be shared.
/// Returns false and sets `ec` when a folder cannot be made or a component is not a folder.
bool CreatePrivateDirectories(const std::filesystem::path& dir, std::error_code& ec);

/// Opens `path` for writing with stdio `mode` "w" (truncate) or "a" (append), creating it with
/// kPrivateFileMode; an existing file keeps its mode. Null (errno set) on failure.
std::FILE* OpenPrivateFile(const std::string& path, const char* mode);

/// Appends `bytes` to `path` in one write, creating the file with kPrivateFileMode. False on
/// failure (errno set), and then the file holds none of `bytes`.
bool AppendPrivateFile(const std::string& path, const std::string& bytes);

/// Writes `bytes` as the whole of `path`, creating it with kPrivateFileMode (an existing file keeps
/// its mode). False on failure.
bool WritePrivateFile(const std::string& path, const std::string& bytes);

/// Takes group and other permissions off an existing file; true when it is private now or
/// does not exist.
bool MakeFilePrivate(const std::string& path);

}  // namespace engine

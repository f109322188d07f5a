#pragma once
// Files as the SDL backend reads and saves them for the engine (the platform table's file
// entries, engine/platform.h).
//
// Reading: only a regular file (or a link to one) is read: a folder, FIFO, device or socket
// in its place is refused without being opened, so that nothing waits on a FIFO without a
// writer or reads a device without end; the file is checked again once open, in case it
// was changed in between, and its bytes are read through SDL_RWops, up to the size asked.
//
// Saving: temporary file, fsync, rename, fsync of the folder, so that a crash at any moment
// leaves the old file or the new one whole; a link is written through (its target is
// replaced in its own folder). Each save has a temporary file of its own beside the file,
// so that two copies of the game saving to one file at once never take each other's.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform.h"

namespace fg {

FileRead ReadPackagedFile(const std::filesystem::path& file, std::size_t largest);
// The file's bytes; nothing when it cannot be read, with `why` saying why.
std::optional<std::string> ReadPackagedFile(const std::filesystem::path& file, std::size_t largest, std::string& why);

// Replaces the file (the target of a link) by `bytes` atomically (a FileSaver). What is at
// the path must be a regular file or nothing: anything else is left as it is. The new file
// keeps the mode of the one it replaces.
bool SaveAtomically(const std::filesystem::path& file, const std::string& bytes, std::string& why);

// Moves a damaged file (the target of a link) to its name with `suffix`, in its own folder,
// replacing only a regular file of that name (a FileSetAside).
std::optional<std::filesystem::path> SetFileAside(const std::filesystem::path& file, const std::string& suffix,
                                                  std::string& why);

// Why a path cannot hold the settings file ("is a folder, not a regular file" …), or empty
// when it can: it is a regular file, a link to one, or nothing yet.
std::string SettingsPathProblem(const std::filesystem::path& file);

// What a file of this mode (st_mode) is, for messages: "a folder", "a FIFO", …
const char* FileKindOf(unsigned mode);

}  // namespace fg

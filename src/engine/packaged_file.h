#pragma once
// Reading a file of the game's packaged data: pictures, fonts, sounds, and the scene,
// template, catalog and level files. Only a regular file (or a link to one) is read: a
// folder, FIFO, device or socket in its place is refused without being opened, so that
// nothing waits on a FIFO without a writer or reads a device without end; the file is
// checked again once open, in case it was changed in between. It is read whole, up to the
// size that fits its kind.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace fg {

// The largest file of each kind that is read (many times the largest the game has).
inline constexpr std::size_t kLargestDataFile = 8u << 20;      // JSON
inline constexpr std::size_t kLargestPictureFile = 32u << 20;  // PNG, JPEG
inline constexpr std::size_t kLargestSoundFile = 32u << 20;
inline constexpr std::size_t kLargestFontFile = 32u << 20;

// Why a file was not read, for a reader that answers each case its own way.
enum class ReadRefusal {
  Missing,     // no such file (or a folder on its way is missing or no folder)
  NotRegular,  // a folder, FIFO, device or socket
  TooLarge,    // past the bound
  Unreadable,  // the system's reason (no permission, an I/O error)
};

// The file's bytes; nothing when it cannot be read, with `why` saying why ("no such file",
// "is a FIFO, not a regular file", "larger than 8 MB", the system's reason) and `refusal`,
// when given, which case it is.
std::optional<std::string> ReadPackagedFile(const std::filesystem::path& file, std::size_t largest, std::string& why,
                                            ReadRefusal* refusal = nullptr);

// What a file of this mode (st_mode) is, for messages: "a folder", "a FIFO", …
const char* FileKindOf(unsigned mode);

// A file name as a message shows it: a name too long for a line is cut to its start and
// its end, its length said.
std::string ShownFileName(const std::string& name);

}  // namespace fg

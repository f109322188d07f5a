#include "engine/packaged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace fg {
namespace {

std::string SizeText(std::size_t bytes) {
  return bytes >= (1u << 20) && bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MB"
                                                        : std::to_string(bytes) + " bytes";
}

std::string SystemReason(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case ENAMETOOLONG: return "the name is too long";
    default: return std::strerror(error);
  }
}

}  // namespace

const char* FileKindOf(unsigned mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

std::string ShownFileName(const std::string& name) {
  // Its start and its end (where the file's own name is), and how long it is.
  constexpr std::size_t kEachEnd = 100;
  if (name.size() <= 4 * kEachEnd) return name;
  return name.substr(0, kEachEnd) + "…" + name.substr(name.size() - kEachEnd) + " (" + std::to_string(name.size()) +
         " characters)";
}

std::optional<std::string> ReadPackagedFile(const std::filesystem::path& file, std::size_t largest, std::string& why,
                                            ReadRefusal* refusal) {
  auto refused = [&](ReadRefusal kind, std::string reason) {
    if (refusal) *refusal = kind;
    why = std::move(reason);
    return std::nullopt;
  };
  auto failed = [&](int error) {
    return refused(error == ENOENT || error == ENOTDIR ? ReadRefusal::Missing : ReadRefusal::Unreadable,
                   SystemReason(error));
  };
  // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device
  // may do what the device does on an open.
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return failed(errno);
  auto refuse = [&](unsigned mode) {
    return refused(ReadRefusal::NotRegular, std::string("is ") + FileKindOf(mode) + ", not a regular file");
  };
  if (!S_ISREG(st.st_mode)) return refuse(st.st_mode);
  const std::string tooLarge = "larger than " + SizeText(largest);
  if (static_cast<std::uintmax_t>(st.st_size) > largest) return refused(ReadRefusal::TooLarge, tooLarge);
  // Not waiting even if the name was changed to a FIFO since, and checked again once open.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  struct stat opened{};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    const unsigned mode = opened.st_mode;
    ::close(fd);
    return refuse(mode);
  }
  // Read to its end (it may have grown since), but never past the bound.
  std::string bytes;
  bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(opened.st_size), largest) + 1);
  std::size_t got = 0;
  int error = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > largest) break;
      bytes.resize(std::min(largest + 1, bytes.size() * 2));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (error != 0) return refused(ReadRefusal::Unreadable, "cannot be read: " + SystemReason(error));
  if (got > largest) return refused(ReadRefusal::TooLarge, tooLarge);
  bytes.resize(got);
  return bytes;
}

}  // namespace fg

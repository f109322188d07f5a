#include "sdl/sdl_files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/packaged_file.h"

namespace fg {
namespace {

namespace fs = std::filesystem;

// Links followed from a path before giving up (as the system does).
constexpr int kMostLinks = 40;

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

std::string ErrnoText(int err) { return std::strerror(err); }

std::string SystemReason(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case ENAMETOOLONG: return "the name is too long";
    default: return ErrnoText(error);
  }
}

// The file a path names once the links of its last part are followed: the file saved to
// and set aside, in its own folder. Fails on a loop of links.
std::optional<fs::path> FollowLinks(const fs::path& file, std::string& why) {
  fs::path p = file;
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat st{};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) {
      why = "cannot read the link " + p.string() + ": " + ec.message();
      return std::nullopt;
    }
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  why = "too many links from " + file.string();
  return std::nullopt;
}

FileRead Failed(FileRead::Outcome outcome, std::string why) {
  FileRead r;
  r.outcome = outcome;
  r.why = std::move(why);
  return r;
}

FileRead NotAFile(unsigned mode) {
  return Failed(FileRead::Outcome::NotAFile, std::string("is ") + FileKindOf(mode) + ", not a regular file");
}

FileRead SystemFailure(int error) {
  if (error == ENOENT || error == ENOTDIR) return Failed(FileRead::Outcome::Missing, SystemReason(error));
  if (error == ELOOP) return Failed(FileRead::Outcome::NotAFile, "is a loop of links, not a regular file");
  return Failed(FileRead::Outcome::Unreadable, SystemReason(error));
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

FileRead ReadPackagedFile(const fs::path& file, std::size_t largest) {
  // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device
  // may do what the device does on an open.
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return SystemFailure(errno);
  if (!S_ISREG(st.st_mode)) return NotAFile(st.st_mode);
  if (static_cast<std::uintmax_t>(st.st_size) > largest) return Failed(FileRead::Outcome::TooLarge, LargerThan(largest));
  // Not waiting even if the name was changed to a FIFO since, and checked again once open.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return SystemFailure(errno);
  struct stat opened{};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    const unsigned mode = opened.st_mode;
    ::close(fd);
    return NotAFile(mode);
  }
  std::FILE* stream = ::fdopen(fd, "rb");
  if (!stream) {
    const int error = errno;
    ::close(fd);
    return SystemFailure(error);
  }
  SDL_RWops* in = SDL_RWFromFP(stream, SDL_TRUE);
  if (!in) {
    std::fclose(stream);
    return Failed(FileRead::Outcome::Unreadable, SDL_GetError());
  }
  // Read to its end (it may have grown since), but never past the bound.
  FileRead r;
  std::string& bytes = r.bytes;
  bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(opened.st_size), largest) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > largest) break;
      bytes.resize(std::min(largest + 1, bytes.size() * 2));
    }
    const std::size_t n = SDL_RWread(in, bytes.data() + got, 1, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  // SDL_RWread tells an error from the end only by the stream's own flag.
  const bool error = std::ferror(stream) != 0;
  const int errorCode = errno;
  SDL_RWclose(in);
  if (error) return Failed(FileRead::Outcome::Unreadable, "cannot be read: " + SystemReason(errorCode));
  if (got > largest) return Failed(FileRead::Outcome::TooLarge, LargerThan(largest));
  bytes.resize(got);
  r.outcome = FileRead::Outcome::Read;
  return r;
}

std::optional<std::string> ReadPackagedFile(const fs::path& file, std::size_t largest, std::string& why) {
  return BytesOf(ReadPackagedFile(file, largest), why);
}

// A save that fails removes only its own temporary file and leaves the file as it was.
bool SaveAtomically(const fs::path& link, const std::string& text, std::string& why) {
  const std::optional<fs::path> followed = FollowLinks(link, why);
  if (!followed) return false;
  const fs::path& file = *followed;
  fs::path dir = file.parent_path();
  if (!dir.empty()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      why = "cannot create folder " + dir.string() + ": " + ec.message();
      return false;
    }
  }

  // What is there now must still be a regular file (or nothing): a rename would replace
  // whatever it is. The new file keeps the mode of the one it replaces (a first file is
  // the owner's only, as the temporary file is made).
  std::optional<mode_t> mode;
  struct stat st{};
  if (::lstat(file.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      why = file.string() + " is " + FileKindOf(st.st_mode) + " now, not a regular file";
      return false;
    }
    mode = st.st_mode & 07777;
  }

  std::string name = WithSuffix(file, ".tmp-XXXXXX").string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    why = "cannot create a temporary file beside " + file.string() + ": " + ErrnoText(errno);
    return false;
  }
  const fs::path tmp = name;
  int err = 0;
  for (std::size_t done = 0; done < text.size() && err == 0;) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (err == 0 && mode && ::fchmod(fd, *mode) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    why = "cannot write a temporary file beside " + file.string() + ": " + ErrnoText(err);
    ::unlink(tmp.c_str());
    return false;
  }

  if (std::rename(tmp.c_str(), file.c_str()) != 0) {
    why = "cannot replace " + file.string() + " with its temporary file: " + ErrnoText(errno);
    ::unlink(tmp.c_str());
    return false;
  }

  // Make the rename itself durable.
  const fs::path dirToSync = dir.empty() ? fs::path(".") : dir;
  const int dfd = ::open(dirToSync.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    why = "cannot open folder " + dirToSync.string() + ": " + ErrnoText(errno);
    return false;
  }
  const int rc = ::fsync(dfd);
  err = errno;
  ::close(dfd);
  // Some file systems cannot sync a folder; the file itself is already in place there.
  if (rc != 0 && err != EINVAL && err != ENOTSUP) {
    why = "cannot sync folder " + dirToSync.string() + ": " + ErrnoText(err);
    return false;
  }
  return true;
}

std::optional<fs::path> SetFileAside(const fs::path& link, const std::string& suffix, std::string& why) {
  const std::optional<fs::path> followed = FollowLinks(link, why);
  if (!followed) return std::nullopt;
  const fs::path aside = WithSuffix(*followed, suffix);
  // Only an earlier regular file of that name is replaced; anything else there stays.
  struct stat st{};
  if (::lstat(aside.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = aside.string() + " is " + FileKindOf(st.st_mode);
    return std::nullopt;
  }
  if (std::rename(followed->c_str(), aside.c_str()) != 0) {
    why = "it could not be moved to " + aside.string() + " (" + ErrnoText(errno) + ")";
    return std::nullopt;
  }
  return aside;
}

std::string SettingsPathProblem(const fs::path& file) {
  std::string why;
  const std::optional<fs::path> followed = FollowLinks(file, why);
  if (!followed) return "is not a regular file (" + why + ")";
  struct stat st{};
  // What cannot be looked at is the store's to report (it keeps the settings in memory).
  if (::stat(followed->c_str(), &st) != 0) return {};
  return S_ISREG(st.st_mode) ? std::string() : std::string("is ") + FileKindOf(st.st_mode) + ", not a regular file";
}

}  // namespace fg

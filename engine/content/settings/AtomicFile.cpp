/*
 * Writes the bytes to a temporary file beside the target and then renames it over the target, so a
 * reader of the path finds either the old file or the new one. A step that fails between creating
 * the temporary file and the rename goes through one handler that removes the temporary file and
 * logs. The order write, sync, close, rename, sync the folder is what makes the result survive a
 * crash.
 */
#include "engine/content/settings/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace pe {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    /// Closes now and reports whether the close succeeded (a late write error shows here).
    bool close() {
        // fd_ becomes -1 first, so the destructor does not close the same number again, which
        // could by then belong to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked: of 10 bytes it may take 4, and the loop then goes
        // on with the remaining 6.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, AtomicWriteStop stop) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string temporary = (folder / (path.filename().string() + ".tmp-XXXXXX")).string();
    FileDescriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) {
        logAt(LogLevel::Error, "cannot save %s: cannot create a temporary file in %s (%s)", path.c_str(),
              folder.c_str(), std::strerror(errno));
        return false;
    }
    const auto fail = [&](const char* step) {
        // Kept before unlink and the log, which can change errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        logAt(LogLevel::Error, "cannot save %s: %s %s failed (%s); the previous file is kept", path.c_str(), step,
              temporary.c_str(), std::strerror(error));
        return false;
    };
    if (stop == AtomicWriteStop::HalfWritten) {
        writeAll(file.get(), bytes.substr(0, bytes.size() / 2));
        return false;
    }
    // The replacement keeps the permissions the file had (a new file keeps mkstemp's 0600).
    struct stat previous {};
    if (::stat(path.c_str(), &previous) == 0 && ::fchmod(file.get(), previous.st_mode & 07777) != 0)
        return fail("setting the permissions of");
    if (!writeAll(file.get(), bytes)) return fail("writing");
    // Synced before the rename; otherwise a crash could leave the target's name on a file whose
    // bytes never reached the disk.
    if (::fsync(file.get()) != 0) return fail("syncing");
    if (!file.close()) return fail("closing");
    if (stop == AtomicWriteStop::BeforeRename) return false;
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("renaming");
    // The rename is durable only once the folder's entry is on disk.
    const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is already in place, so a failure here is only a warning and the call still
    // returns true.
    if (directory.get() < 0 || ::fsync(directory.get()) != 0)
        logAt(LogLevel::Warning, "saved %s but could not sync its folder (%s)", path.c_str(), std::strerror(errno));
    return true;
}

}  // namespace pe

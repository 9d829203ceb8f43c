#include "game/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "game/globals.h"
#include "game/install.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/RuntimeError.h"
#include "platform/Stream.h"

namespace zestrons {

namespace {

const char* const kHiscorePath = "data\\hiscore.dat";

// Reads the best score from one file; false when it cannot be read.
bool read_best(const std::string& path, int& best) {
    if (FileType(path) != 1) return false;
    try {
        auto stream = ReadFile(path);
        if (!stream) return false;
        best = ReadInt(stream);
        CloseStream(stream);
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

// Holds an exclusive lock on the score file at `path` (created empty when missing) while
// it lives, so two copies of the game saving at once take turns. The lock is on the file
// the path names now: a file renamed over it meanwhile is locked afresh.
class ScoreFileLock {
  public:
    explicit ScoreFileLock(const std::string& path) {
        for (int attempt = 0; attempt < 8; attempt++) {
            int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) return;
            if (flock(fd, LOCK_EX) != 0) {
                close(fd);
                return;
            }
            struct stat held {};
            struct stat named {};
            if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
                held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
                _fd = fd;
                return;
            }
            close(fd);
        }
    }
    ~ScoreFileLock() {
        if (_fd >= 0) close(_fd);
    }
    ScoreFileLock(const ScoreFileLock&) = delete;
    ScoreFileLock& operator=(const ScoreFileLock&) = delete;

  private:
    int _fd = -1;
};

// Writes the best score into `dir` through a temporary file renamed over the old one, so a
// crash or a full disk never leaves a broken file. With `keep_higher`, the file is read
// again first and a higher score saved there by another copy of the game is kept (and
// becomes `best`). Returns an error text, empty on success.
std::string write_best(const std::filesystem::path& dir, int& best, bool keep_higher) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return ec.message();
    std::filesystem::path final_path = dir / "hiscore.dat";
    // Each process its own temporary file.
    std::filesystem::path temp_path = dir / ("hiscore.dat." + std::to_string(getpid()) + ".tmp");
    ScoreFileLock lock(final_path.string());
    int value = best;
    int on_disk = 0;
    if (keep_higher && read_best(final_path.string(), on_disk) && on_disk > value) value = on_disk;
    try {
        auto stream = WriteFile(temp_path.string());
        if (!stream) {
            std::filesystem::remove(temp_path, ec);
            return "cannot create " + temp_path.string();
        }
        WriteInt(stream, value);
        CloseStream(stream);
    } catch (const RuntimeError& e) {
        std::filesystem::remove(temp_path, ec);
        return e.what();
    }
    auto size = std::filesystem::file_size(temp_path, ec);
    if (ec || size != 4) {
        std::filesystem::remove(temp_path, ec);
        return "short write";
    }
    std::filesystem::rename(temp_path, final_path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp_path, ignored);
        return ec.message();
    }
    best = value;
    return {};
}

// An install keeps the best score only in the user's data directory; a copy beside its
// "data" folder keeps it there unless the folder cannot be written.
bool keeps_own_file() {
    return !running_installed();
}

// Writes `player.best` to the program's file or, failing that, the user's; with
// `keep_higher` a higher score already saved there is kept.
void write_best_score(bool keep_higher) {
    bool own_file = keeps_own_file();
    std::string error;
    if (own_file) {
        error = write_best("data", player.best, keep_higher);
        if (error.empty()) return;
    }
    std::string user = user_hiscore_path();
    if (!user.empty()) {
        std::string user_error =
            write_best(std::filesystem::path(user).parent_path(), player.best, keep_higher);
        if (user_error.empty()) return;
        error += (error.empty() ? "" : "; ") + user + ": " + user_error;
    }
    Warn(std::string("cannot save the best score") + (own_file ? " to data/hiscore.dat: " : ": ") +
         (error.empty() ? "no home folder" : error));
}

}  // namespace

std::string user_hiscore_path() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) return {};
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return (base / "zestrons" / "hiscore.dat").string();
}

int read_settings() {
    // The launcher's file in "config" beside the program's own folder (also when the data
    // folder of an install is the working directory), read through a full path: the current
    // directory never changes, so the read-ahead thread's relative paths stay good meanwhile.
    std::string program = ExecutableDir();
    const std::string path = program.empty() ? std::string("..\\config\\settings.cfg")
                                             : program + "/../config/settings.cfg";
    int first = 0;
    if (FileType(path) != 0) {
        try {
            auto stream = ReadFile(path);
            if (stream) {
                int values[8];
                for (int& v : values) v = ReadInt(stream);
                first = values[0];
                timer_hz = values[3];
                CloseStream(stream);
            }
        } catch (const RuntimeError&) {
            // A settings file that cannot be read leaves the frame timer off.
        }
    }
    return first;
}

void load_best_score() {
    int best = 0;
    bool found = false;
    int value = 0;
    if (keeps_own_file() && read_best(kHiscorePath, value)) {
        best = value;
        found = true;
    }
    std::string user = user_hiscore_path();
    if (!user.empty() && read_best(user, value)) {
        if (!found || value > best) best = value;
        found = true;
    }
    player.best = found && best > 0 ? best : 0;
}

void save_best_score() {
    write_best_score(true);
}

void reset_best_score() {
    player.best = 0;
    // The 0 replaces whatever was saved.
    write_best_score(false);
}

}  // namespace zestrons

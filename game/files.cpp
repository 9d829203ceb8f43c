#include "game/files.h"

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

// Writes the best score into `dir` through a temporary file renamed over the old one, so a
// crash or a full disk never leaves a broken file. Returns an error text, empty on success.
std::string write_best(const std::filesystem::path& dir, int best) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return ec.message();
    std::filesystem::path final_path = dir / "hiscore.dat";
    std::filesystem::path temp_path = dir / "hiscore.dat.tmp";
    try {
        auto stream = WriteFile(temp_path.string());
        if (!stream) {
            std::filesystem::remove(temp_path, ec);
            return "cannot create " + temp_path.string();
        }
        WriteInt(stream, best);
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
    return {};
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
    int first = 0;
    std::string dir = CurrentDir();
    // The settings sit above the program's own folder, also when the data folder of an
    // install is the working directory.
    std::string program = ExecutableDir();
    if (!program.empty()) ChangeDir(program);
    ChangeDir("..");
    if (FileType("config\\settings.cfg") != 0) {
        try {
            auto stream = ReadFile("config\\settings.cfg");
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
    ChangeDir(dir);
    return first;
}

int hiscore_file(int save, int reset) {
    if (reset != 0) player.best = 0;
    // An install keeps the best score only in the user's data directory; a copy beside its
    // "data" folder keeps it there unless the folder cannot be written.
    bool own_file = !running_installed();
    if (save != 0 || reset != 0) {
        std::string error;
        if (own_file) {
            error = write_best("data", player.best);
            if (error.empty()) return 0;
        }
        std::string user = user_hiscore_path();
        if (!user.empty()) {
            std::string user_error =
                write_best(std::filesystem::path(user).parent_path(), player.best);
            if (user_error.empty()) return 0;
            error += (error.empty() ? "" : "; ") + user + ": " + user_error;
        }
        Warn(std::string("cannot save the best score") +
             (own_file ? " to data/hiscore.dat: " : ": ") +
             (error.empty() ? "no home folder" : error));
        return 0;
    }

    // Loading takes the higher of the program's file and the user's file.
    int best = 0;
    bool found = false;
    int value = 0;
    if (own_file && read_best(kHiscorePath, value)) {
        best = value;
        found = true;
    }
    std::string user = user_hiscore_path();
    if (!user.empty() && read_best(user, value)) {
        if (!found || value > best) best = value;
        found = true;
    }
    player.best = found && best > 0 ? best : 0;
    return 0;
}

}  // namespace zestrons

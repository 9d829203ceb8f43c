/*
 * Handles Windows-style path spellings on a POSIX system and wraps the working-directory calls.
 * NormalizePath turns backslashes into slashes and gives drive and "//server" paths a root slash.
 * The other functions normalize first, then call stat or chdir; CurrentDir normalizes what getcwd
 * returns. ChangeToExecutableDir saves the launch directory and moves into the executable's
 * directory, and ExecutableDir and LaunchDir report what it saved.
 */
#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace zestrons {

namespace {

std::string g_launchDir;
std::string g_executableDir;

bool IsDriveRoot(const std::string& p) {
    return p.size() == 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
           p[2] == '/';
}

// "/", "C:/" or "//server/".
bool IsRoot(const std::string& p) {
    if (p == "/" || IsDriveRoot(p)) return true;
    // A "//server/" path is a root only when its first slash after the leading pair is the last
    // character. "//srv/" is a root, "//srv/share/" is not, and "//" is too short.
    return p.size() > 3 && p.compare(0, 2, "//") == 0 && p.find('/', 2) == p.size() - 1;
}

}  // namespace

std::string NormalizePath(const std::string& path, bool isDirectory) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    // "//srv" becomes "//srv/"; "C:" becomes "C:/" and "C:dir" becomes "C:/dir".
    if (p.compare(0, 2, "//") == 0) {
        if (p.find('/', 2) == std::string::npos) p += '/';
    } else if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
               (p.size() == 2 || p[2] != '/')) {
        // Only the drive form "X:" is treated as a drive: elsewhere a colon is an ordinary
        // character of a Linux file name.
        p.insert(p.begin() + 2, '/');
    }
    // For directories "dir/" becomes "dir", while "/", "C:/" and "//srv/" keep their slash.
    if (isDirectory && p.size() > 1 && p.back() == '/' && !IsRoot(p)) p.pop_back();
    return p;
}

int FileType(const std::string& path) {
    std::string p = NormalizePath(path);
    if (p.empty()) return FILETYPE_NONE;
    struct stat st;
    // stat follows symbolic links, so a link to a directory counts as a directory; devices and
    // pipes give FILETYPE_NONE.
    if (::stat(p.c_str(), &st) != 0) return FILETYPE_NONE;
    if (S_ISREG(st.st_mode)) return FILETYPE_FILE;
    if (S_ISDIR(st.st_mode)) return FILETYPE_DIR;
    return FILETYPE_NONE;
}

std::string CurrentDir() {
    char buf[4096];
    // A working directory longer than the buffer makes getcwd fail, which gives an empty string.
    if (!::getcwd(buf, sizeof buf)) return std::string();
    return NormalizePath(buf);
}

int ChangeDir(const std::string& path) {
    std::string p = NormalizePath(path, true);
    if (p.empty()) return 0;
    return ::chdir(p.c_str()) == 0 ? 1 : 0;
}

void ChangeToExecutableDir(const char* argv0) {
    g_launchDir = CurrentDir();
    std::string exe;
    char buf[4096];
    // readlink adds no terminator, so the length comes from n. argv0 is used only when the link
    // cannot be read.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        exe.assign(buf, static_cast<size_t>(n));
    } else if (argv0) {
        exe = argv0;
    }
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) {  // started from the current directory
        g_executableDir = g_launchDir;
        return;
    }
    // "/prog" gives "/" rather than an empty directory. If the change fails, ExecutableDir keeps
    // its earlier value.
    std::string dir = slash == 0 ? "/" : exe.substr(0, slash);
    if (ChangeDir(dir)) g_executableDir = CurrentDir();
}

std::string ExecutableDir() {
    return g_executableDir;
}

std::string LaunchDir() {
    return g_launchDir.empty() ? CurrentDir() : g_launchDir;
}

}  // namespace zestrons

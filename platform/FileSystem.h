#pragma once

#include <string>

namespace zestrons {

constexpr int FILETYPE_NONE = 0;
constexpr int FILETYPE_FILE = 1;
constexpr int FILETYPE_DIR = 2;

// Backslashes become "/"; a bare "//server" gains a "/", a drive letter with colon gains
// a "/" after the colon; for directories a trailing "/" is dropped unless the path is a root.
std::string NormalizePath(const std::string& path, bool isDirectory = false);

// 1 for a regular file, 2 for a directory, 0 for anything else or nothing at all.
int FileType(const std::string& path);
// The working directory with "/" separators.
std::string CurrentDir();
// 1 on success, 0 on failure.
int ChangeDir(const std::string& path);

// Records the launch directory, then makes the directory holding the running executable
// the working directory, so relative data paths resolve beside the program.
void ChangeToExecutableDir(const char* argv0);
// The directory holding the executable as ChangeToExecutableDir found it; empty before it.
std::string ExecutableDir();
// The working directory at the time of ChangeToExecutableDir (the current one before it).
std::string LaunchDir();

}  // namespace zestrons

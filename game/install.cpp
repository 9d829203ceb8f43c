/*
 * Finds the folder that holds "data", first beside the executable and then at
 * ZESTRONS_DATA_FROM_BIN relative to it. enter_data_folder uses that search to set the file's
 * installed flag and to change into an install's folder.
 */
#include "game/install.h"

#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/Log.h"

#ifndef ZESTRONS_DATA_FROM_BIN
#define ZESTRONS_DATA_FROM_BIN "../share/zestrons"
#endif

namespace zestrons {

namespace {

// Starts false; written by enter_data_folder and set_running_installed, read by running_installed.
bool g_installed = false;

// The error_code form returns false on a missing or unreadable path instead of throwing.
bool IsDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// The path without "." and ".." parts, through symbolic links where they exist.
std::string Tidy(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path tidy = std::filesystem::weakly_canonical(path, ec);
    // When weakly_canonical fails, the purely textual form is used, so a path always comes back.
    return (ec ? path.lexically_normal() : tidy).string();
}

}  // namespace

DataFolder find_data_folder(const std::string& program_dir) {
    namespace fs = std::filesystem;
    fs::path program(program_dir);
    DataFolder folder;
    if (IsDirectory(program / "data")) {
        folder.layout = DataLayout::BesideProgram;
        folder.root = Tidy(program);
        return folder;
    }
    fs::path share = program / ZESTRONS_DATA_FROM_BIN;
    if (IsDirectory(share / "data")) {
        folder.layout = DataLayout::Installed;
        folder.root = Tidy(share);
        return folder;
    }
    // The layout keeps its default, Missing.
    folder.root = Tidy(program);
    return folder;
}

DataLayout enter_data_folder() {
    std::string program = ExecutableDir();
    // With no executable folder known, the search starts from the current directory.
    if (program.empty()) program = CurrentDir();
    DataFolder folder = find_data_folder(program);
    switch (folder.layout) {
        case DataLayout::BesideProgram:
            g_installed = false;
            break;
        case DataLayout::Installed:
            g_installed = true;
            ChangeDir(folder.root);
            break;
        case DataLayout::Missing: {
            namespace fs = std::filesystem;
            std::string folder_name = fs::path(folder.root).filename().string();
            // For example, a root of "/usr/games" counts as installed even though no data was
            // found.
            g_installed = folder_name == "bin" || folder_name == "games";
            std::string beside = (fs::path(folder.root) / "data").string();
            // With the default relative path and no links in the way, a program in "/usr/bin"
            // reports "/usr/share/zestrons/data".
            std::string share = Tidy(fs::path(program) / ZESTRONS_DATA_FROM_BIN / "data");
            Warn("no data folder with the sounds and music: looked in " + beside + " and " + share +
                 "; playing without them");
            break;
        }
    }
    return folder.layout;
}

bool running_installed() {
    return g_installed;
}

void set_running_installed(bool installed) {
    g_installed = installed;
}

}  // namespace zestrons

#pragma once

#include <string>

namespace zestrons {

// Where the program's "data" folder (sounds and music) was found.
enum class DataLayout {
    BesideProgram,  // "data" next to the executable: the build tree or a copied folder
    Installed,      // <prefix>/share/zestrons/data for an executable in <prefix>/bin
    Missing,        // neither
};

struct DataFolder {
    DataLayout layout = DataLayout::Missing;
    // The folder that holds "data" (absolute); the executable's folder when missing.
    std::string root;
};

// Looks for "data" beside the executable in `program_dir`, then in the install's data
// folder relative to it. A missing folder counts as an install when the executable lives
// in a folder named "bin" or "games", so such a program still writes nothing beside itself.
DataFolder find_data_folder(const std::string& program_dir);

// Makes the folder holding "data" the working directory, so the game's "data\..." paths
// resolve in a build tree and in an install alike. When there is none, says in one line
// where it looked; the game then runs without its sounds.
DataLayout enter_data_folder();

// True when the program runs from an install (set by enter_data_folder): its folders are
// left alone and the best score lives only in the user's data directory.
bool running_installed();
// Sets the same flag directly (the test harness runs without an executable of its own).
void set_running_installed(bool installed);

}  // namespace zestrons

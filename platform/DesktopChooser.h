#pragma once

#include <string>
#include <vector>

#include "platform/Backend.h"

namespace zestrons {

// File and folder requesters through the desktop's own chooser programs (zenity on GNOME
// and most others, kdialog on KDE), for back ends that have no chooser of their own.

// The full path of the first chooser program found in the directories of `searchPath` (a
// PATH-style list), zenity before kdialog; empty when there is none.
std::string FindChooserProgram(const std::string& searchPath);

// The arguments (program first) that ask `program` for a file (or, with `directory`, a
// folder).
std::vector<std::string> ChooserArguments(const std::string& program, const FileRequest& request,
                                          bool directory);

// Runs the chooser and returns the path it prints; empty when it is cancelled or fails.
std::string RunChooser(const std::vector<std::string>& arguments);

// Finds a chooser on `searchPath` and runs it. With none installed the answer is empty, and
// the first such request says so on stderr.
std::string ChooseWithDesktop(const FileRequest& request, bool directory,
                              const std::string& searchPath);

}  // namespace zestrons

/*
 * Asks the desktop for a file or folder path by launching an outside chooser program and reading
 * the path it prints. ChooseWithDesktop first looks for zenity and then for kdialog in a
 * colon-separated list of directories. It builds that program's argument list from the request and
 * runs it with its stdout on a pipe. The request's extension string, made of groups such as
 * "Images:png,jpg" separated by ';', is turned into glob patterns in the filter syntax of either
 * program. Each failure on the way yields an empty string: no program, a spawn error, a nonzero
 * exit, or more than one line of output.
 */
#include "platform/DesktopChooser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "platform/Log.h"

extern char** environ;

namespace zestrons {

namespace {

// Empty pieces are dropped, so "a;;b;" gives just "a" and "b", and an empty text gives no parts at
// all.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// Everything after the last '/', or the whole path when there is none, so kdialog is recognised in
// whatever directory it was found.
std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One filter group of "Name:ext,ext": its name and its patterns ("*.png *.jpg").
struct FilterGroup {
    std::string name;
    std::string patterns;
};

// A group without a colon uses its extension list as its name, so "png,jpg" gets the name
// "png,jpg" and the patterns "*.png *.jpg". A bare "*" stays "*". A group left with no patterns,
// such as "Empty:", is skipped.
std::vector<FilterGroup> Filters(const std::string& extensions) {
    std::vector<FilterGroup> groups;
    for (const auto& group : Split(extensions, ';')) {
        const auto colon = group.find(':');
        const std::string list = colon == std::string::npos ? group : group.substr(colon + 1);
        FilterGroup g;
        g.name = colon == std::string::npos ? list : group.substr(0, colon);
        for (const auto& ext : Split(list, ',')) {
            if (!g.patterns.empty()) g.patterns += ' ';
            g.patterns += ext == "*" ? "*" : "*." + ext;
        }
        if (!g.patterns.empty()) groups.push_back(g);
    }
    return groups;
}

}  // namespace

std::string FindChooserProgram(const std::string& searchPath) {
    // Names form the outer loop, so zenity in any directory wins over kdialog in an earlier one.
    // Empty list entries are dropped by Split, so they never stand for the current directory.
    for (const char* name : {"zenity", "kdialog"}) {
        for (const auto& dir : Split(searchPath, ':')) {
            const std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
    }
    return {};
}

std::vector<std::string> ChooserArguments(const std::string& program, const FileRequest& request,
                                          bool directory) {
    std::vector<std::string> args{program};
    // kdialog takes positional arguments: the title, one mode switch, then the start path ("."
    // when none is given). For files an optional last argument holds one "patterns|name" line per
    // group, e.g. "*.png *.jpg|Images".
    if (BaseName(program) == "kdialog") {
        args.push_back("--title");
        args.push_back(request.text);
        args.push_back(directory      ? "--getexistingdirectory"
                       : request.save ? "--getsavefilename"
                                      : "--getopenfilename");
        args.push_back(request.path.empty() ? "." : request.path);
        if (!directory) {
            std::string filter;
            for (const auto& g : Filters(request.extensions)) {
                if (!filter.empty()) filter += '\n';
                filter += g.patterns + "|" + g.name;
            }
            if (!filter.empty()) args.push_back(filter);
        }
        return args;
    }
    // Any program not named kdialog gets zenity syntax. Choosing a folder ignores request.save,
    // and overwrite confirmation is asked only when saving a file.
    args.push_back("--file-selection");
    args.push_back("--title=" + request.text);
    if (directory) args.push_back("--directory");
    if (!directory && request.save) {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
    }
    if (!request.path.empty()) args.push_back("--filename=" + request.path);
    if (!directory) {
        for (const auto& g : Filters(request.extensions)) {
            // Each group becomes its own argument, e.g. "--file-filter=Images | *.png *.jpg".
            args.push_back("--file-filter=" + g.name + " | " + g.patterns);
        }
    }
    return args;
}

std::string RunChooser(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child. Only the dup2 copy on stdout survives
    // exec, because dup2 clears that flag on the copy.
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    // posix_spawn needs writable char pointers, so the strings are copied into buffers that
    // outlive the call. The first argument is used as a path with no PATH search, which is why
    // FindChooserProgram returns a full path.
    std::vector<std::string> copies = arguments;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, copies[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading; otherwise read would never see end of
    // file once the child exits.
    close(fds[1]);
    std::string out;
    if (spawned == 0) {
        char buffer[1024];
        for (;;) {
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got > 0) {
                // Output past the limit is still read and thrown away, so the child never blocks
                // on a full pipe. The kept text ends at most one buffer past 65536 bytes.
                if (out.size() < 65536) out.append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                break;
            }
        }
    }
    close(fds[0]);
    if (spawned != 0) return {};
    int status = 0;
    // Retries after signal interruptions, so the child is always reaped before its status is
    // checked.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};  // cancelled or failed
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    // Trailing line ends are trimmed first, so "/tmp/a.txt\n" gives "/tmp/a.txt". Output that
    // still holds a newline is more than one line, and it is answered with an empty string.
    return out.find('\n') == std::string::npos ? out : std::string();
}

std::string ChooseWithDesktop(const FileRequest& request, bool directory,
                              const std::string& searchPath) {
    // The lookup runs again on every request, so a chooser installed while the program runs is
    // found on the next request.
    const std::string program = FindChooserProgram(searchPath);
    if (program.empty()) {
        WarnOnce("no-file-chooser",
                 "no file chooser can be reached (install zenity or kdialog); the request "
                 "returns nothing");
        return {};
    }
    return RunChooser(ChooserArguments(program, request, directory));
}

}  // namespace zestrons

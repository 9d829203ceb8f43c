// The desktop chooser programs: which one is found, the arguments it is given, and a run of a
// stand-in that prints a path, cancels or is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/DesktopChooser.h"
#include "tests/support/TempDir.h"

namespace zestrons {
namespace {

// Writes a shell script with the given body and makes it executable (0755), so that the search and
// the run below treat it as a program; an ASSERT in a void helper returns only from the helper, so
// the calling test goes on after a failed fopen.
void WriteScript(const std::string& path, const std::string& body) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(f);
    std::fprintf(f, "#!/bin/sh\n%s\n", body.c_str());
    std::fclose(f);
    chmod(path.c_str(), 0755);
}

// The filter text splits on ';' into entries, each entry on ':' into a name and extensions, and
// the extensions on ','; a bare "png" serves as both name and extension. Zenity takes one
// "--file-filter=Name | *.ext" argument per entry, while kdialog takes a single newline-joined
// "exts|Name" argument.
TEST(DesktopChooser, ArgumentsForZenityAndKdialog) {
    const FileRequest open{"Open level", "Levels:map,lvl;All:*", false, "/home/p"};
    EXPECT_EQ(ChooserArguments("/usr/bin/zenity", open, false),
              (std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--title=Open level",
                                        "--filename=/home/p", "--file-filter=Levels | *.map *.lvl",
                                        "--file-filter=All | *"}));
    // An empty starting path gives zenity no --filename at all, while kdialog gets "." in its
    // place; a save request adds --save and --confirm-overwrite for zenity and --getsavefilename
    // for kdialog.
    const FileRequest save{"Save", "png", true, ""};
    EXPECT_EQ(ChooserArguments("zenity", save, false),
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Save", "--save",
                                        "--confirm-overwrite", "--file-filter=png | *.png"}));
    // Asking for a directory drops the filter even though "png" was given, and adds no save
    // options.
    EXPECT_EQ(ChooserArguments("zenity", FileRequest{"Pick", "png", false, "/tmp"}, true),
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Pick", "--directory",
                                        "--filename=/tmp"}));
    // The style of the arguments follows the program's file name, with or without a directory in
    // front of it.
    EXPECT_EQ(
        ChooserArguments("/usr/bin/kdialog", open, false),
        (std::vector<std::string>{"/usr/bin/kdialog", "--title", "Open level", "--getopenfilename",
                                  "/home/p", "*.map *.lvl|Levels\n*|All"}));
    EXPECT_EQ(ChooserArguments("kdialog", save, false),
              (std::vector<std::string>{"kdialog", "--title", "Save", "--getsavefilename", ".",
                                        "*.png|png"}));
    EXPECT_EQ(
        ChooserArguments("kdialog", FileRequest{"Pick", "", false, ""}, true),
        (std::vector<std::string>{"kdialog", "--title", "Pick", "--getexistingdirectory", "."}));
}

// The search path is split on ':' like PATH; zenity wins over kdialog even when both sit in the
// same directory, and a path with neither program, or an empty path, gives "".
TEST(DesktopChooser, FindsZenityBeforeKdialogOnTheSearchPath) {
    testing::TempDir first, second;
    WriteScript(second.Path() + "/kdialog", "exit 0");
    EXPECT_EQ(FindChooserProgram(first.Path() + ":" + second.Path()), second.Path() + "/kdialog");
    WriteScript(second.Path() + "/zenity", "exit 0");
    EXPECT_EQ(FindChooserProgram(first.Path() + ":" + second.Path()), second.Path() + "/zenity");
    EXPECT_EQ(FindChooserProgram(first.Path()), "");
    EXPECT_EQ(FindChooserProgram(""), "");
}

TEST(DesktopChooser, RunsTheChooserAndReadsThePathItPrints) {
    testing::TempDir dir;
    // The stand-in echoes its last argument back as the chosen path.
    WriteScript(dir.Path() + "/zenity", "for a; do last=\"$a\"; done; echo \"chosen:$last\"");
    const FileRequest request{"Open", "", false, "/srv/levels"};
    // The script prints "chosen:" and its last argument, so the result shows both that the printed
    // line comes back without its newline and that an empty filter adds no --file-filter after
    // --filename.
    EXPECT_EQ(ChooseWithDesktop(request, false, dir.Path()), "chosen:--filename=/srv/levels");

    // A nonzero exit reads as cancelled, and output of two lines is not taken as a path; both give
    // "".
    WriteScript(dir.Path() + "/zenity", "exit 1");
    EXPECT_EQ(ChooseWithDesktop(request, false, dir.Path()), "") << "cancelled";
    WriteScript(dir.Path() + "/zenity", "printf 'a\\nb\\n'");
    EXPECT_EQ(ChooseWithDesktop(request, false, dir.Path()), "") << "not one path";
    // A program that cannot be started gives "" as well.
    EXPECT_EQ(RunChooser({dir.Path() + "/missing"}), "");
}

TEST(DesktopChooser, WithoutAChooserTheAnswerIsEmptyAndSaidOnce) {
    testing::TempDir empty;
    ::testing::internal::CaptureStderr();
    // With no chooser on the path, both a file request and a folder request give "", and the
    // notice on stderr is printed once for the two calls, not once for each.
    EXPECT_EQ(ChooseWithDesktop(FileRequest{"Open", "", false, ""}, false, empty.Path()), "");
    EXPECT_EQ(ChooseWithDesktop(FileRequest{"Folder", "", false, ""}, true, empty.Path()), "");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "zestrons: no file chooser can be reached (install zenity or kdialog); the request "
              "returns nothing\n");
}

}  // namespace
}  // namespace zestrons

// Message boxes, requesters and URL opening of the system layer, answered by the headless
// back end's script.
#include <gtest/gtest.h>

#include <string>

#include "platform/System.h"
#include "tests/platform/HeadlessFixture.h"

namespace zestrons {
namespace {

using Kind = HeadlessBackend::DialogKind;

// Sets the application title before each test so the recorded dialogs can be checked against it,
// and clears it in TearDown so the title does not carry into later tests.
class SystemDialogs : public testing::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        SetAppTitle("Zestrons dialogs");
    }
    void TearDown() override {
        SetAppTitle("");
        HeadlessTest::TearDown();
    }
};

TEST_F(SystemDialogs, MessageBoxesGiveTheAnswersOfTheirButtons) {
    // Each answer is read by both Confirm and Proceed: only 1 makes Confirm true, and an answer
    // outside 1, 0 and -1 (here 7) reads like Cancel, giving false and -1.
    const struct {
        int button;  // what the user pressed (1 OK or Yes, 0 No, -1 Cancel or closed)
        bool confirm;
        int proceed;
    } cases[] = {{1, true, 1}, {0, false, 0}, {-1, false, -1}, {7, false, -1}};
    for (const auto& c : cases) {
        // An answer is scripted before every dialog, so each call reads the answer meant for it.
        Headless().ScriptDialogAnswer(c.button);
        EXPECT_EQ(Confirm("Start again?"), c.confirm) << "button " << c.button;
        Headless().ScriptDialogAnswer(c.button);
        EXPECT_EQ(Proceed("Save first?", true), c.proceed) << "button " << c.button;
    }
    Headless().ScriptDialogAnswer(1);
    Notify("Level saved");

    const auto& asked = Headless().Dialogs();
    // Four cases of two dialogs each, plus the Notify, give 4 × 2 + 1 = 9 recorded dialogs.
    ASSERT_EQ(asked.size(), 9u);
    EXPECT_EQ(asked[0].kind, Kind::Confirm);
    EXPECT_EQ(asked[0].title, "Zestrons dialogs") << "titled with the application title";
    EXPECT_EQ(asked[0].text, "Start again?");
    EXPECT_FALSE(asked[0].serious);
    EXPECT_EQ(asked[1].kind, Kind::Proceed);
    // Proceed was called with true, so its dialog is marked serious; Confirm's is not.
    EXPECT_TRUE(asked[1].serious);
    // The Notify was asked last, after the eight dialogs of the loop, so it sits at index 8.
    EXPECT_EQ(asked[8].kind, Kind::Notify);
    EXPECT_EQ(asked[8].text, "Level saved");
}

// With nothing scripted, each call gives its negative answer, and every call is still recorded,
// which makes five entries.
TEST_F(SystemDialogs, UnansweredDialogsGiveTheNegativeAnswer) {
    EXPECT_FALSE(Confirm("OK?"));
    EXPECT_EQ(Proceed("Yes?"), -1);
    EXPECT_EQ(RequestFile("Open"), "");
    EXPECT_EQ(RequestDir("Folder"), "");
    EXPECT_FALSE(OpenURL("https://example.org/"));
    EXPECT_EQ(Headless().Dialogs().size(), 5u);
}

// String answers stand for the paths the requesters return, and the integer 1 lets OpenURL report
// success.
TEST_F(SystemDialogs, RequestersAndUrlsPassTheirSettingsOn) {
    Headless().ScriptDialogAnswer(std::string("/home/player/level3.map"));
    EXPECT_EQ(RequestFile("Save level", "Levels:map;All files:*", true, "/home/player/"),
              "/home/player/level3.map");
    Headless().ScriptDialogAnswer(std::string("/home/player/shots"));
    EXPECT_EQ(RequestDir("Screenshots", "/tmp"), "/home/player/shots");
    Headless().ScriptDialogAnswer(1);
    EXPECT_TRUE(OpenURL("https://example.org/zestrons"));
    // The empty URL returns false without being recorded, which is why three dialogs are counted
    // below and not four.
    EXPECT_FALSE(OpenURL("")) << "an empty URL is not handed on";

    const auto& asked = Headless().Dialogs();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, Kind::RequestFile);
    EXPECT_EQ(asked[0].request.extensions, "Levels:map;All files:*");
    EXPECT_TRUE(asked[0].request.save);
    EXPECT_EQ(asked[0].request.path, "/home/player/");
    EXPECT_EQ(asked[1].kind, Kind::RequestDir);
    EXPECT_EQ(asked[1].request.path, "/tmp");
    EXPECT_EQ(asked[2].kind, Kind::OpenURL);
    EXPECT_EQ(asked[2].text, "https://example.org/zestrons");
}

}  // namespace
}  // namespace zestrons

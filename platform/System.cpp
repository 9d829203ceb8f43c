/*
 * Forwards system-level requests to the back end returned by GetBackend. PollSystem and WaitSystem
 * share one file-scope flag, which a scoped guard sets for the whole pump, so a call made while a
 * pump is running returns without pumping again. The application title lives in a function-local
 * static and titles every message box.
 */
#include "platform/System.h"

#include "platform/Backend.h"

namespace zestrons {

namespace {

// True only while a PollSystem or WaitSystem call is inside the back end.
bool g_pumping = false;

// Clears the re-entry flag however the pump ends.
class PumpGuard {
  public:
    PumpGuard() { g_pumping = true; }
    // Runs even when Poll or Wait throws, so an exception cannot leave pumping blocked for good.
    ~PumpGuard() { g_pumping = false; }
    PumpGuard(const PumpGuard&) = delete;
    PumpGuard& operator=(const PumpGuard&) = delete;
};

}  // namespace

void PollSystem() {
    if (g_pumping) return;
    PumpGuard guard;
    GetBackend().Poll();
}

void WaitSystem() {
    if (g_pumping) return;
    PumpGuard guard;
    GetBackend().Wait();
}

void MoveMouse(int x, int y) {
    GetBackend().MoveMouse(x, y);
}
void HideMouse() {
    GetBackend().SetMouseVisible(false);
}
void ShowMouse() {
    GetBackend().SetMouseVisible(true);
}

namespace {
// Built on first use, so it is ready even when the title is set during another file's static
// initialisation.
std::string& Title() {
    static std::string title;
    return title;
}
}  // namespace

void SetAppTitle(const std::string& title) {
    Title() = title;
}

const std::string& AppTitle() {
    return Title();
}

void Notify(const std::string& text, bool serious) {
    GetBackend().ShowMessageBox(MessageBoxKind::Notify, AppTitle(), text, serious);
}

bool Confirm(const std::string& text, bool serious) {
    return GetBackend().ShowMessageBox(MessageBoxKind::Confirm, AppTitle(), text, serious) == 1;
}

int Proceed(const std::string& text, bool serious) {
    const int answer =
        GetBackend().ShowMessageBox(MessageBoxKind::Proceed, AppTitle(), text, serious);
    // Any other answer, for example 2 or a failed box, is reported as -1, the Cancel result.
    return answer == 1 || answer == 0 ? answer : -1;
}

std::string RequestFile(const std::string& text, const std::string& extensions, bool save,
                        const std::string& path) {
    return GetBackend().RequestFile(FileRequest{text, extensions, save, path});
}

std::string RequestDir(const std::string& text, const std::string& path) {
    return GetBackend().RequestDir(text, path);
}

bool OpenURL(const std::string& url) {
    // An empty URL gives false without reaching the back end.
    return !url.empty() && GetBackend().OpenURL(url);
}

}  // namespace zestrons

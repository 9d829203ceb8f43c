#pragma once

#include <string>

namespace zestrons {

// Pumps every pending system message into the event layer. A call made while a pump is
// already running returns at once.
void PollSystem();
// Blocks until a message arrives (without spinning), then pumps; same re-entry rule.
void WaitSystem();

// Pointer position in the game's field coordinates, and its visibility over the window.
void MoveMouse(int x, int y);
void HideMouse();
void ShowMouse();

// The application title: the window caption and the title of every message box.
void SetAppTitle(const std::string& title);
const std::string& AppTitle();

// Modal message boxes titled with the application title; `serious` shows a warning icon
// instead of an information icon. A box that cannot be shown gives the negative answer.
void Notify(const std::string& text, bool serious = false);
// OK and Cancel: true for OK.
bool Confirm(const std::string& text, bool serious = false);
// Yes, No and Cancel: 1, 0 and -1.
int Proceed(const std::string& text, bool serious = false);

// The desktop's file and folder choosers. `extensions` filters by groups of extensions,
// "Images:png,jpg;Text:txt" (empty for any file); `save` asks for a file to write. The chosen
// path, or empty when cancelled or when no chooser can be reached (said once on stderr).
std::string RequestFile(const std::string& text, const std::string& extensions = "",
                        bool save = false, const std::string& path = "");
std::string RequestDir(const std::string& text, const std::string& path = "");
// Opens a URL in the desktop's handler for it (a browser for web addresses); false on failure.
bool OpenURL(const std::string& url);

}  // namespace zestrons

/* A small X client for the end-to-end fault scripts: asks a window to close the way a window
 * manager does (WM_DELETE_WINDOW), and takes the input focus away from a window for a while
 * and gives it back, as switching to another program does.
 *   fault_xclient close TITLE
 *   fault_xclient steal-focus TITLE SECONDS
 * Exits 0 when done, 1 when no window has the title, 2 on bad usage or no display. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static Window find_window(Display* d, Window w, const char* title) {
    char* name = NULL;
    if (XFetchName(d, w, &name) && name) {
        int same = strcmp(name, title) == 0;
        XFree(name);
        if (same) return w;
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; i++)
            found = find_window(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

static int close_window(Display* d, Window w) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    return 0;
}

static int steal_focus(Display* d, Window w, double seconds) {
    int screen = DefaultScreen(d);
    Window other = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, 200, 100, 0,
                                       BlackPixel(d, screen), WhitePixel(d, screen));
    XStoreName(d, other, "Another program");
    XMapRaised(d, other);
    XSync(d, False);
    /* Mapping is asynchronous: wait until the window is viewable before focusing it. */
    for (int i = 0; i < 100; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, other, &a) && a.map_state == IsViewable) break;
        usleep(10000);
    }
    XSetInputFocus(d, other, RevertToParent, CurrentTime);
    XSync(d, False);
    usleep((useconds_t)(seconds * 1e6));
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XDestroyWindow(d, other);
    XSync(d, False);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: fault_xclient close TITLE | steal-focus TITLE SECONDS\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "fault_xclient: cannot open the display\n");
        return 2;
    }
    Window w = find_window(d, DefaultRootWindow(d), argv[2]);
    if (!w) {
        fprintf(stderr, "fault_xclient: no window is called \"%s\"\n", argv[2]);
        XCloseDisplay(d);
        return 1;
    }
    int rc = 2;
    if (strcmp(argv[1], "close") == 0) {
        rc = close_window(d, w);
    } else if (strcmp(argv[1], "steal-focus") == 0 && argc == 4) {
        rc = steal_focus(d, w, atof(argv[3]));
    } else {
        fprintf(stderr, "fault_xclient: unknown command %s\n", argv[1]);
    }
    XCloseDisplay(d);
    return rc;
}

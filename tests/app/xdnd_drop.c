// SPDX-License-Identifier: GPL-3.0-or-later
/* Drops files on a window as a file manager does, through the XDND protocol: takes the
 * XdndSelection, sends XdndEnter, XdndPosition and XdndDrop to the window given in argv[1],
 * answers its request for the selection with the paths argv[2..] as a text/uri-list, and
 * waits for XdndFinished. Exit status 0 when the window accepted and finished the drop. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static Display* display;
static Window source;
static Window target;

static Atom atom(const char* name) { return XInternAtom(display, name, False); }

static void sendMessage(const char* type, long l1, long l2, long l3, long l4) {
    XEvent event;
    memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

/* Appends `path` to `out` as a file URI, every byte but the unreserved ones and '/' escaped. */
static size_t appendUri(char* out, const char* path) {
    static const char hex[] = "0123456789ABCDEF";
    size_t n = (size_t)sprintf(out, "file://");
    for (const unsigned char* p = (const unsigned char*)path; *p; ++p) {
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
            strchr("/-._~", *p) != NULL) {
            out[n++] = (char)*p;
        } else {
            out[n++] = '%';
            out[n++] = hex[*p >> 4];
            out[n++] = hex[*p & 15];
        }
    }
    out[n++] = '\r';
    out[n++] = '\n';
    return n;
}

/* The next event for `source`, or 0 after `seconds` without one. */
static int nextEvent(XEvent* event, int seconds) {
    const time_t end = time(NULL) + seconds;
    while (!XPending(display)) {
        if (time(NULL) >= end) return 0;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        struct timeval wait = {0, 100000};
        select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &wait);
    }
    XNextEvent(display, event);
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: xdnd_drop WINDOW_ID PATH...\n");
        return 2;
    }
    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "xdnd_drop: cannot open the display\n");
        return 2;
    }
    target = (Window)strtoul(argv[1], NULL, 0);
    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);

    size_t capacity = 1;
    for (int i = 2; i < argc; ++i) capacity += 3 * strlen(argv[i]) + 10;
    char* uris = malloc(capacity);
    size_t length = 0;
    for (int i = 2; i < argc; ++i) length += appendUri(uris + length, argv[i]);

    const Atom uriList = atom("text/uri-list");
    XSetSelectionOwner(display, atom("XdndSelection"), source, CurrentTime);

    /* Over the middle of the window. */
    XWindowAttributes attributes;
    XGetWindowAttributes(display, target, &attributes);
    int x = 0;
    int y = 0;
    Window child;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2, &x, &y, &child);

    sendMessage("XdndEnter", 5L << 24, (long)uriList, None, None);
    sendMessage("XdndPosition", 0, ((long)x << 16) | y, CurrentTime, (long)atom("XdndActionCopy"));

    int status = 1;
    int finished = 0;
    XEvent event;
    while (!finished && nextEvent(&event, 10)) {
        if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
            if ((event.xclient.data.l[1] & 1) == 0) {
                fprintf(stderr, "xdnd_drop: the window refuses the drop\n");
                finished = 1;
            } else {
                sendMessage("XdndDrop", 0, CurrentTime, None, None);
            }
        } else if (event.type == SelectionRequest) {
            XSelectionRequestEvent* request = &event.xselectionrequest;
            XEvent reply;
            memset(&reply, 0, sizeof(reply));
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request->requestor;
            reply.xselection.selection = request->selection;
            reply.xselection.target = request->target;
            reply.xselection.time = request->time;
            reply.xselection.property = None;
            if (request->target == uriList) {
                XChangeProperty(display, request->requestor, request->property, uriList, 8,
                                PropModeReplace, (unsigned char*)uris, (int)length);
                reply.xselection.property = request->property;
            }
            XSendEvent(display, request->requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage &&
                   event.xclient.message_type == atom("XdndFinished")) {
            finished = 1;
            /* Bit 0 says "accepted"; GLFW sends the length of the list it read there. */
            status = event.xclient.data.l[1] != 0 ? 0 : 1;
            if (status != 0) fprintf(stderr, "xdnd_drop: the window did not take the drop\n");
        }
    }
    if (!finished) fprintf(stderr, "xdnd_drop: the drop was not finished\n");
    free(uris);
    XDestroyWindow(display, source);
    XCloseDisplay(display);
    return status;
}

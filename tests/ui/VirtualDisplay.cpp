/*
 * Starts a private Xvfb server and reads the display number it picks from its standard output. It
 * then opens an Xlib client connection to that server. The Xlib state lives in Connection, defined
 * only here, and every query first checks that connection, returning empty results or false when
 * start-up failed. Tests construct the object and check failure(). They call provideSystemTray
 * before starting a program that looks for a tray, and read topLevelWindows, requestClose and
 * trayIconRequests while it runs. The destructor closes the client connection before stopping the
 * server.
 */
#include "tests/ui/VirtualDisplay.h"

#include <QStandardPaths>

// Last: Xlib's macros (None, Bool, Status...) would change the meaning of Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tallowmere::testing {
namespace {

// A window can go away between listing it and asking about it; that is no reason to end
// the test process, which Xlib's own handler would do.
int ignoreErrors(Display*, XErrorEvent*) {
    // With this handler a failing request reports failure through its return value, which is what
    // the attribute lookup in topLevelWindows checks.
    return 0;
}

}  // namespace

// Keeps Display and other Xlib types out of the header. Closing the display lets the server free
// this client's windows, including the tray owner.
struct VirtualDisplay::Connection {
    Display* display = nullptr;
    ::Window trayOwner = 0;
    ~Connection() {
        if (display)
            XCloseDisplay(display);
    }
};

// Each failure records a reason in m_failure and returns early. The object stays usable, and its
// queries find nothing.
VirtualDisplay::VirtualDisplay() {
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty()) {
        m_failure = QStringLiteral("Xvfb is not installed");
        return;
    }
    // -displayfd: the server takes the first free display number and writes it to us.
    m_server.setProgram(server);
    // -displayfd 1 makes Xvfb write its display number to file descriptor 1, which QProcess
    // captures. Screen 0 is 1600x1000 at 24-bit depth, and -nolisten tcp leaves only local
    // connections.
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
    // Separate channels keep error output out of the number; it is read for the failure message
    // instead.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start();
    if (!m_server.waitForStarted(10'000)) {
        m_failure = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return;
    }
    QByteArray number;
    // The number may arrive in pieces, so reading continues until a newline, waiting up to 20 s
    // each time. Output "99\n" becomes the name ":99".
    while (!number.contains('\n') && m_server.waitForReadyRead(20'000))
        number += m_server.readAllStandardOutput();
    if (!number.contains('\n')) {
        m_failure = QStringLiteral("Xvfb gave no display number: ") +
                    QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    // XSetErrorHandler is process-wide and is set before connecting, so it covers this connection
    // from the start.
    XSetErrorHandler(ignoreErrors);
    m_connection = std::make_unique<Connection>();
    m_connection->display = XOpenDisplay(m_name.toLocal8Bit().constData());
    if (!m_connection->display)
        m_failure = QStringLiteral("cannot connect to Xvfb on ") + m_name;
}

VirtualDisplay::~VirtualDisplay() {
    // Closes the client connection while the server is still there, then sends SIGTERM. The server
    // is killed if it has not ended within 10 s.
    m_connection.reset();
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(10'000)) {
        m_server.kill();
        m_server.waitForFinished(10'000);
    }
}

std::vector<VirtualDisplay::Window> VirtualDisplay::topLevelWindows() const {
    std::vector<Window> windows;
    if (!m_connection || !m_connection->display)
        return windows;
    Display* display = m_connection->display;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists the root's children in stacking order, bottom first, which is the order
    // returned.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return windows;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window that has gone since the listing fails here and is left out.
        if (!XGetWindowAttributes(display, children[i], &attributes))
            continue;
        Window window;
        window.id = children[i];
        window.viewable = attributes.map_state == IsViewable;
        window.width = attributes.width;
        window.height = attributes.height;
        XTextProperty name;
        if (XGetWMName(display, children[i], &name) && name.value) {
            char** list = nullptr;
            int items = 0;
            // The conversion returns Success, a positive count of characters it could not convert,
            // or a negative error. >= Success keeps partly converted titles.
            if (Xutf8TextPropertyToTextList(display, &name, &list, &items) >= Success && list &&
                items > 0)
                window.title = QString::fromUtf8(list[0]);
            if (list)
                XFreeStringList(list);
            XFree(name.value);
        }
        ::Window owner = 0;
        // The hint is set only for windows that belong to another, such as dialogs. Others keep 0.
        if (XGetTransientForHint(display, children[i], &owner))
            window.transientFor = owner;
        windows.push_back(window);
    }
    if (children)
        XFree(children);
    return windows;
}

std::optional<VirtualDisplay::Window> VirtualDisplay::viewableWindow(const QString& title) const {
    for (const Window& window : topLevelWindows()) {
        // transientFor == 0 leaves out dialogs. Scanning goes bottom first, so the lowest matching
        // window is returned.
        if (window.viewable && window.transientFor == 0 && window.title == title)
            return window;
    }
    return std::nullopt;
}

void VirtualDisplay::requestClose(unsigned long window) const {
    if (!m_connection || !m_connection->display)
        return;
    Display* display = m_connection->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW is the ICCCM close request, which the
    // program may honour or ignore.
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Nothing waits for a reply, so without the flush the message could stay in Xlib's output
    // buffer.
    XFlush(display);
}

bool VirtualDisplay::provideSystemTray() {
    if (!m_connection || !m_connection->display)
        return false;
    Display* display = m_connection->display;
    const ::Window rootWindow = DefaultRootWindow(display);
    // Per the freedesktop tray spec the selection is named per screen: screen 0 gives
    // _NET_SYSTEM_TRAY_S0.
    const Atom selection = XInternAtom(
        display, QStringLiteral("_NET_SYSTEM_TRAY_S%1").arg(DefaultScreen(display)).toLatin1(),
        False);
    // A 1x1 window that is never mapped serves only as the selection owner and as the target of
    // dock requests.
    m_connection->trayOwner = XCreateSimpleWindow(display, rootWindow, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, m_connection->trayOwner, CurrentTime);
    // Programs already running learn of a new tray from this announcement.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = rootWindow;
    event.xclient.message_type = XInternAtom(display, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = static_cast<long>(selection);
    event.xclient.data.l[2] = static_cast<long>(m_connection->trayOwner);
    // The MANAGER message goes to the root with StructureNotifyMask, which is where running tray
    // clients listen.
    XSendEvent(display, rootWindow, False, StructureNotifyMask, &event);
    XSync(display, False);
    // XSync makes the ownership change take effect before it is checked.
    return XGetSelectionOwner(display, selection) == m_connection->trayOwner;
}

int VirtualDisplay::trayIconRequests() const {
    if (!m_connection || !m_connection->display || !m_connection->trayOwner)
        return m_trayIconRequests;
    Display* display = m_connection->display;
    // An icon asks for its place with this message to the tray's window (opcode 0: dock).
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    // XSync brings in events the server already holds for this connection, so recent requests are
    // counted.
    XSync(display, False);
    XEvent event{};
    // Matching events are taken off the queue, so a later call counts only new ones. The total
    // builds up in the mutable m_trayIconRequests.
    while (XCheckTypedWindowEvent(display, m_connection->trayOwner, ClientMessage, &event)) {
        if (event.xclient.message_type == opcode && event.xclient.data.l[1] == 0)
            ++m_trayIconRequests;
    }
    return m_trayIconRequests;
}

}  // namespace tallowmere::testing

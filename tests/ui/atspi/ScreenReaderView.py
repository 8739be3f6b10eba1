#!/usr/bin/python3
"""The GUI as a screen reader sees it, through a real AT-SPI client (pyatspi).

Runs inside a D-Bus session of its own (dbus-run-session): starts an X server (Xvfb, on a display
it picks itself), the AT-SPI bus, the panel simulator and pyxalis-downloader with accessibility
on, then drives two
downloads by keyboard alone (xdotool, with no window manager) and checks what AT-SPI shows: the
roles of the windows, the names of the labels whose text changes, the outcome on the control that
has the focus afterwards, and that Esc in the progress dialog cancels.

Usage: ScreenReaderView.py BIN_DIR EXAMPLES_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

Title = "Pyxalis Firmware Downloader"
Failures = []
Events = []


def Check(Condition, What):
    print(("PASS " if Condition else "FAIL ") + What, flush=True)
    if not Condition:
        Failures.append(What)
    return Condition


def Pump(Seconds):
    """Lets the AT-SPI events in for Seconds."""
    End = time.monotonic() + Seconds
    Context = GLib.MainContext.default()
    while time.monotonic() < End:
        while Context.iteration(False):
            pass
        time.sleep(0.02)


def WaitFor(Condition, Seconds, Step=0.1):
    End = time.monotonic() + Seconds
    while True:
        Value = Condition()
        if Value or time.monotonic() >= End:
            return Value
        Pump(Step)


def StartXServer():
    """Xvfb on the first free display, which it names itself: no two runs can pick the same. It
    must not reset when its last client leaves (the AT-SPI bus launcher is one that comes and
    goes): a reset refuses the connections that arrive meanwhile."""
    Read, Write = os.pipe()
    Server = subprocess.Popen(["Xvfb", "-displayfd", str(Write), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(Write,))
    os.close(Write)
    with os.fdopen(Read) as Pipe:
        Display = Pipe.readline().strip()
    if not Display:
        sys.exit("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + Display
    os.environ.pop("XAUTHORITY", None)
    return Server


def StartAtspiBus():
    Launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    Session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def Owned():
        Reply = Session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameHasOwner",
                                  GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                  Gio.DBusCallFlags.NONE, -1, None)
        return Reply.unpack()[0]

    if not WaitFor(Owned, 10):
        sys.exit("the AT-SPI bus did not start")
    return Launcher


def StartPanelSim(Bin, Work):
    Sim = subprocess.Popen([os.path.join(Bin, "pyxalis-panel-sim"), "--baud", "115200",
                            "--erase-ms", "1500", "--loop"], stdout=subprocess.PIPE,
                           stderr=open(os.path.join(Work, "sim.log"), "w"), text=True)
    Device = Sim.stdout.readline().strip()
    if not Device:
        sys.exit("the panel simulator printed no device")
    return Sim, Device


def StartGui(Bin, Examples, Work, Device):
    """The program from a folder of its own, COM1 mapped to the simulator, as gui-demo.sh does."""
    Config = os.path.join(Work, "config", "Corvane")
    os.makedirs(Config)
    with open(os.path.join(Config, "Pyxalis AppLoader.conf"), "w") as File:
        File.write("[General]\nCOM%20Port=1\nBaud%20Rate=4\nBaud%20Rate%20USB=4\n"
                   "Detect%20USB=0\nReset=1\n\n[Ports]\nCOM1=" + Device + "\n")
    Program = os.path.join(Work, "program")
    os.makedirs(Program)
    for Name in ("pyxalis-downloader", "Download.FW", "Help.html", "Tavisk.html"):
        shutil.copy2(os.path.join(Bin, Name), Program)
    for Name in ("preload.h86", "appload.h86"):
        shutil.copy2(os.path.join(Examples, Name), Program)
    Environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(Work, "config"),
                       QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    return subprocess.Popen([os.path.join(Program, "pyxalis-downloader"),
                             os.path.join(Examples, "sample-app.hex")], env=Environment)


def Descendants(Node):
    for Index in range(Node.childCount):
        Child = Node.getChildAtIndex(Index)
        if Child is None:
            continue
        yield Child
        yield from Descendants(Child)


def Describe(Node):
    return "%s %r (%s)" % (Node.getRoleName(), Node.name, Node.description)


def Record(Event):
    """Notes an event: its type, its source's role and name; of the focus changes only gains."""
    try:
        if "state-changed" in Event.type and not Event.detail1:
            return
        Events.append("%s %s %r" % (Event.type, Event.source.getRoleName(), Event.source.name))
    except Exception as Error:  # the source may be gone by now
        Events.append("%s (%s)" % (Event.type, Error))


def Key(*Keys):
    subprocess.run(["xdotool", "key", "--delay", "50"] + list(Keys), check=True)


def Main(Bin, Examples):
    Work = tempfile.mkdtemp()
    # The buses' sockets go into a runtime folder of this run's own.
    os.environ["XDG_RUNTIME_DIR"] = os.path.join(Work, "runtime")
    os.mkdir(os.environ["XDG_RUNTIME_DIR"], 0o700)
    Server = StartXServer()
    Launcher = StartAtspiBus()
    import pyatspi

    Sim, Device = StartPanelSim(Bin, Work)
    Gui = StartGui(Bin, Examples, Work, Device)
    try:
        for Kind in ("window:activate", "window:create", "object:state-changed:focused",
                     "object:property-change:accessible-name"):
            pyatspi.Registry.registerEventListener(Record, Kind)
        Run(pyatspi)
    finally:
        Gui.terminate()
        Sim.terminate()
        Gui.wait(10)
        Sim.wait(10)
        Launcher.terminate()
        Launcher.wait(10)
        Server.terminate()
        Server.wait(10)
        shutil.rmtree(Work, ignore_errors=True)
    print("AT-SPI events seen (repeats counted):")
    Previous, Count = None, 0
    for Line in Events + [None]:
        if Line == Previous:
            Count += 1
            continue
        if Previous is not None:
            print("  " + Previous + (" (x%d)" % Count if Count > 1 else ""))
        Previous, Count = Line, 1
    if Failures:
        print("%d check(s) failed" % len(Failures))
        return 1
    return 0


def Run(pyatspi):
    def App():
        Desktop = pyatspi.Registry.getDesktop(0)
        for Index in range(Desktop.childCount):
            Child = Desktop.getChildAtIndex(Index)
            if Child is not None and Child.name == "pyxalis-downloader":
                return Child
        return None

    def Windows():
        Found = App()
        return [Found.getChildAtIndex(I) for I in range(Found.childCount)] if Found else []

    def Window(Role, Name):
        for Each in Windows():
            if Each is not None and Each.getRole() == Role and Each.name == Name:
                return Each
        return None

    def Focused():
        for Each in Windows():
            if Each is None or not Each.getState().contains(pyatspi.STATE_ACTIVE):
                continue
            for Node in Descendants(Each):
                if Node.getState().contains(pyatspi.STATE_FOCUSED):
                    return Node
        return None

    def StatusLines():
        Main = Window(pyatspi.ROLE_FRAME, Title)
        Bars = [Node for Node in Descendants(Main) if Node.getRole() == pyatspi.ROLE_STATUS_BAR]
        return [[Label.name for Label in Descendants(Bar)] for Bar in Bars]

    def FocusedName():
        Node = Focused()
        return Node.name if Node else None

    Main = WaitFor(lambda: Window(pyatspi.ROLE_FRAME, Title), 20)
    if not Check(Main is not None, "the main window is a frame named %r" % Title):
        print("windows: " + ", ".join(Describe(W) for W in Windows() if W))
        return
    Expected = [["Message:", ""], ["Status:", "Ready to open serial COM"]]
    Lines = WaitFor(lambda: StatusLines() == Expected and Expected, 10) or StatusLines()
    Check(Lines == Expected, "two status bars read %s" % StatusLines())

    # No window manager: the window takes the keyboard focus from xdotool.
    subprocess.run(["xdotool", "search", "--sync", "--name", "^" + Title + "$", "windowfocus",
                    "--sync"], check=True, stdout=subprocess.DEVNULL)
    Check(WaitFor(lambda: Main.getState().contains(pyatspi.STATE_ACTIVE), 10),
          "the main window is active")
    for _ in range(8):
        if FocusedName() == "Open COM port":
            break
        Key("Tab")
        Pump(0.3)
    Check(FocusedName() == "Open COM port", "Tab reaches Open COM port (%r)" % FocusedName())

    Outcomes = {}
    for Round, CancelKey in ((1, None), (2, "Escape")):
        Key("space")
        Check(WaitFor(lambda: FocusedName() == "Download", 10),
              "round %d: the focus goes to Download (%r)" % (Round, FocusedName()))
        Check(StatusLines()[1] == ["Status:", "Ready to download on serial COM"],
              "round %d: the status line reads %s" % (Round, StatusLines()[1]))
        Key("space")
        Dialog = WaitFor(lambda: Window(pyatspi.ROLE_DIALOG, "Downloading..."), 10)
        if not Check(Dialog is not None, "round %d: the progress window is a dialog" % Round):
            print("windows: " + ", ".join(Describe(W) for W in Windows() if W))
            return
        Check(WaitFor(lambda: Dialog.getState().contains(pyatspi.STATE_ACTIVE), 10),
              "round %d: the dialog is active" % Round)
        Check(WaitFor(lambda: FocusedName() == "Cancel", 10),
              "round %d: the focus is on Cancel (%r)" % (Round, FocusedName()))
        Steps = []

        def StepSeen(Text):
            Labels = [N.name for N in Descendants(Dialog) if N.getRole() == pyatspi.ROLE_LABEL]
            for Name in Labels:
                if Name and Name not in Steps:
                    Steps.append(Name)
            return Text in Steps

        Check(WaitFor(lambda: StepSeen("Erasing flash memory"), 20),
              "round %d: the step label is named by its text: %s" % (Round, Steps))
        if CancelKey:
            Key(CancelKey)
        Check(WaitFor(lambda: Window(pyatspi.ROLE_DIALOG, "Downloading...") is None, 60),
              "round %d: the dialog closes at the end" % Round)
        Check(WaitFor(lambda: Main.getState().contains(pyatspi.STATE_ACTIVE), 10),
              "round %d: the main window is active again" % Round)
        Node = WaitFor(Focused, 10)
        Outcomes[Round] = Describe(Node) if Node else None
        Expected = "Download aborted by user!" if CancelKey else "Download complete"
        Check(Node is not None and Node.name == "Open COM port" and Node.description == Expected,
              "round %d: the focused control tells the outcome: %s" % (Round, Outcomes[Round]))
        Check(StatusLines() == [["Message:", Expected], ["Status:", "Ready to open serial COM"]],
              "round %d: the status bars read %s" % (Round, StatusLines()))


if __name__ == "__main__":
    sys.exit(Main(sys.argv[1], sys.argv[2]))

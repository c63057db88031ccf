# Converts workbooks to PDF in one LibreOffice that it starts and keeps running until its
# input ends. kvx runs it with the system's python3 (python3-uno) and talks to it in lines
# of tab-separated fields on stdin and stdout:
#   at start:  "ready<TAB>pid"    LibreOffice is up and connected; pid is its main process
#              "failed<TAB>text"  it is not; the helper has ended
#   request:   "convert<TAB>workbook path<TAB>pdf path"
#   reply:     "ok"
#              "error<TAB>text"   this workbook failed; the helper goes on
#              "gone<TAB>text"    LibreOffice has died; the helper has ended
# When its input ends (the program that started it ended, or closed it) the helper closes
# LibreOffice and ends. The helper is killed when the program dies, and LibreOffice when the
# helper dies, so no LibreOffice outlives the program.
#
# usage: python3 office_bridge.py OFFICE PROFILE_URL PIPE_NAME START_SECONDS
import ctypes
import os
import signal
import subprocess
import sys
import time

LIBC = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1
# LibreOffice's exit code when it asks to be started again, as after making a new profile.
RESTART = 81


def say(*fields):
    text = "\t".join(" ".join(str(f).split()) for f in fields)
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def dying_with(parent):
    # Runs in the child before LibreOffice does: it is killed when the helper ends.
    def tie():
        LIBC.prctl(PR_SET_PDEATHSIG, int(signal.SIGKILL), 0, 0, 0)
        if os.getppid() != parent:
            os._exit(1)
    return tie


def start_office(office, profile_url, pipe_name):
    return subprocess.Popen(
        [office, "-env:UserInstallation=" + profile_url, "--headless", "--invisible",
         "--nologo", "--nodefault", "--nolockcheck", "--norestore",
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe_name],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        preexec_fn=dying_with(os.getpid()))


def connect(uno, launch, pipe_name, limit):
    # LibreOffice's process and its desktop; a LibreOffice that cannot be reached is killed.
    from com.sun.star.connection import NoConnectException
    office = launch()
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + limit
        while True:
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe_name)
                return office, context.ServiceManager.createInstanceWithContext(
                    "com.sun.star.frame.Desktop", context)
            except NoConnectException:
                if office.poll() == RESTART:
                    office = launch()
                elif office.poll() is not None:
                    raise RuntimeError("LibreOffice ended at its start (exit code %d)"
                                       % office.returncode)
                if time.monotonic() > deadline:
                    raise RuntimeError("LibreOffice did not answer within %g s" % limit)
                time.sleep(0.05)
    except BaseException:
        office.kill()
        office.wait()
        raise


def main_process(office):
    # A launcher runs LibreOffice itself as its child.
    try:
        with open("/proc/%d/comm" % office.pid) as f:
            if f.read().strip() != "oosplash":
                return office.pid
        with open("/proc/%d/task/%d/children" % (office.pid, office.pid)) as f:
            children = f.read().split()
        return int(children[0]) if children else office.pid
    except (OSError, ValueError):
        return office.pid


def properties(uno, **values):
    result = []
    for name, value in values.items():
        p = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
        p.Name = name
        p.Value = value
        result.append(p)
    return tuple(result)


def alive(desktop):
    try:
        desktop.getFrames()
        return True
    except Exception:
        return False


def message(error):
    return getattr(error, "Message", "") or str(error) or type(error).__name__


def convert(uno, desktop, workbook, pdf):
    # As a command-line conversion loads it: hidden, read-only, no macros, no link updates.
    reason = ""
    try:
        document = desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(workbook), "_blank", 0,
            properties(uno, Hidden=True, ReadOnly=True, MacroExecutionMode=0, UpdateDocMode=0))
    except Exception as e:
        document = None
        reason = ": " + message(e)
    if document is None:
        raise RuntimeError("source file could not be loaded" + reason)
    try:
        document.storeToURL(uno.systemPathToFileUrl(pdf),
                            properties(uno, FilterName="calc_pdf_Export"))
    finally:
        document.close(True)


def close_office(desktop, office):
    try:
        desktop.terminate()
    except Exception:
        pass
    try:
        office.wait(timeout=5)
    except subprocess.TimeoutExpired:
        office.kill()
        office.wait()


def main():
    program, profile_url, pipe_name, start_seconds = sys.argv[1:5]
    try:
        import uno
    except ImportError as e:
        say("failed", "python3-uno is not installed: %s" % e)
        return 1
    try:
        office, desktop = connect(uno, lambda: start_office(program, profile_url, pipe_name),
                                  pipe_name, float(start_seconds))
    except OSError as e:
        say("failed", "cannot start %s: %s" % (program, e))
        return 1
    except Exception as e:
        say("failed", e)
        return 1
    say("ready", main_process(office))
    while True:
        line = sys.stdin.readline()
        if not line:
            break
        fields = line.rstrip("\n").split("\t")
        if len(fields) != 3 or fields[0] != "convert":
            say("error", "unknown request: %s" % line.strip())
            continue
        try:
            convert(uno, desktop, fields[1], fields[2])
            say("ok")
        except Exception as e:
            text = message(e)
            if office.poll() is not None or not alive(desktop):
                say("gone", text)
                office.kill()
                office.wait()
                return 1
            say("error", text)
    close_office(desktop, office)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The README's commands on a machine without a display: each runs for a few
seconds under its virtual display (Xvfb) and is ended by its terminal(s).

  commands_test.py run      SOURCE BUILD   ./run: the terminal, the preparation
      screen and the board come up (each tells a NOTIFY_SOCKET of this test it
      is ready) on an X display; killing the terminal ends ./run and all it
      started (the simulator, the two windows, Xvfb).
  commands_test.py hub-demo SOURCE BUILD   scripts/hub-demo.sh: both counters
      and the preparation screen come up; once the counters end, the demo says
      what the server holds and stops it, and scripts/hub-demo.sh status still
      answers afterwards and leaves the server stopped.

The programs come from BUILD (QUORBIT_BUILT: nothing is built), on a copy of
the demo data and a server folder of the test's own."""
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

mode, source, build = sys.argv[1], sys.argv[2], sys.argv[3]
LIMIT = 120  # seconds for everything to come up on a busy machine


def fail(msg, out=None):
    print("FAIL:", msg, file=sys.stderr)
    if out:
        print(out, file=sys.stderr)
    sys.exit(1)


def readiness(sock, wanted, deadline, proc):
    """The pids that said READY=1 with each STATUS in wanted (a list: a status
    named twice needs two programs), or None when the time is up or the
    command ended first."""
    missing = list(wanted)
    seen = {}
    while missing and time.monotonic() < deadline:
        sock.settimeout(max(0.05, min(1.0, deadline - time.monotonic())))
        try:
            data, anc, _, _ = sock.recvmsg(4096, socket.CMSG_SPACE(12))
        except socket.timeout:
            if proc.poll() is not None:
                break
            continue
        pid = None
        for level, kind, payload in anc:
            if level == socket.SOL_SOCKET and kind == socket.SCM_CREDENTIALS:
                pid = struct.unpack("iII", payload[:12])[0]
        lines = data.decode(errors="replace").split("\n")
        if "READY=1" not in lines:
            continue
        status = next((l[len("STATUS="):] for l in lines if l.startswith("STATUS=")), "")
        if status in missing and pid not in seen:
            missing.remove(status)
            seen[pid] = status
    return None if missing else seen


def start(cmd, env, log):
    return subprocess.Popen(cmd, env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)


def session_gone(pgid):
    try:
        os.killpg(pgid, 0)
    except ProcessLookupError:
        return True
    return False


def output(log):
    log.flush()
    log.seek(0)
    return log.read().decode(errors="replace")


def main():
    work = tempfile.mkdtemp(prefix="quorbit-commands-")
    # The demo's server runs as postgres when this runs as root: it must reach its folder.
    os.chmod(work, 0o755)
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_PASSCRED, 1)
    notify = os.path.join(work, "notify")
    sock.bind(notify)
    os.chmod(notify, 0o777)

    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(QUORBIT_BUILT=build, NOTIFY_SOCKET=notify, QUORBIT_SEM_SOM="1", TMPDIR=work)
    log = tempfile.TemporaryFile()
    proc = None
    try:
        if mode == "run":
            data = os.path.join(work, "quorbit_module")
            shutil.copytree(os.path.join(source, "demo", "quorbit_module"), data)
            env["QUORBIT_DATA"] = data
            proc = start([os.path.join(source, "run")], env, log)
            wanted = ["Tela principal", "Tela de preparo", "Tela de preparo"]
        else:
            env["QUORBIT_HUB_DEMO_DIR"] = os.path.join(work, "hub-demo")
            proc = start([os.path.join(source, "scripts", "hub-demo.sh")], env, log)
            wanted = ["Tela principal", "Tela principal", "Tela de preparo"]

        seen = readiness(sock, wanted, time.monotonic() + LIMIT, proc)
        if seen is None:
            fail("not every window came up (the command's exit code: %s)" % proc.poll(), output(log))
        terminals = [pid for pid, status in seen.items() if status == "Tela principal"]
        for pid in seen:
            with open("/proc/%d/environ" % pid, "rb") as f:
                penv = dict(e.split(b"=", 1) for e in f.read().split(b"\0") if b"=" in e)
            if not penv.get(b"DISPLAY") or b"QT_QPA_PLATFORM" in penv:
                fail("program %d is not on the virtual X display" % pid, output(log))
        print("up:", ", ".join("%s (%d)" % (s, p) for p, s in seen.items()))

        for pid in terminals:
            os.kill(pid, signal.SIGTERM)
        try:
            proc.wait(60)
        except subprocess.TimeoutExpired:
            fail("the command did not end with its terminal(s)", output(log))
        deadline = time.monotonic() + 10
        while not session_gone(proc.pid) and time.monotonic() < deadline:
            time.sleep(0.1)
        if not session_gone(proc.pid):
            left = subprocess.run(["ps", "-o", "pid,args", "-g", str(proc.pid)], capture_output=True, text=True).stdout
            fail("programs left running after the command ended:\n" + left, output(log))
        text = output(log)
        print(text)

        if mode == "hub-demo":
            if "Esquema central: versão" not in text:
                fail("the demo did not say what the server holds")
            pgdata = os.path.join(work, "quorbit-hub-demo-%d" % os.getuid(), "data")
            if os.path.exists(os.path.join(pgdata, "postmaster.pid")):
                fail("the demo left its server running")
            status = subprocess.run([os.path.join(source, "scripts", "hub-demo.sh"), "status"], env=env,
                                    capture_output=True, text=True, timeout=60)
            print(status.stdout, status.stderr)
            if status.returncode != 0 or "Esquema central: versão" not in status.stdout:
                fail("scripts/hub-demo.sh status after the demo: exit code %d" % status.returncode)
            if os.path.exists(os.path.join(pgdata, "postmaster.pid")):
                fail("scripts/hub-demo.sh status left the server running")
        print("as expected")
    finally:
        if proc is not None and not session_gone(proc.pid):
            os.killpg(proc.pid, signal.SIGKILL)
        if mode == "hub-demo":
            subprocess.run([os.path.join(source, "scripts", "hub-demo.sh"), "stop"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        shutil.rmtree(work, ignore_errors=True)


main()

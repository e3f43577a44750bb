#!/usr/bin/python3
"""The kiosk for real, without systemd as PID 1: cage with its headless back
end runs the terminal on Qt's Wayland platform against the PDV simulator,
under a supervisor that does what the kiosk unit asks of systemd (its
Restart=, RestartSec=, WatchdogSec= and start limit, read from the unit
file): a NOTIFY_SOCKET of its own, READY=1 and WATCHDOG=1 from the terminal,
a restart when the session ends, and the session killed when the pings stop.

The terminal must reach its main page (READY=1), keep the watchdog fed while
idle, and come back after SIGKILL and after SIGSTOP. Prints the times.

  kiosk_test.py --quorbit BIN --pdv-sim BIN --demo DIR --unit FILE
"""
import argparse
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time


def unit_settings(path):
    s = {}
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if "=" in line and not line.startswith("#"):
            k, v = line.split("=", 1)
            s[k] = v
    return s


def seconds(v):
    return float(v.rstrip("s"))


class Supervisor:
    """Restart=always and WatchdogSec= for one command, as systemd does them."""

    def __init__(self, cmd, env, workdir, restart_sec, watchdog_sec, timeout_start, burst, interval):
        self.cmd, self.env, self.workdir = cmd, env, workdir
        self.restart_sec, self.watchdog_sec, self.timeout_start = restart_sec, watchdog_sec, timeout_start
        self.burst, self.interval = burst, interval
        self.sock_path = os.path.join(workdir, "notify")
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.sock.bind(self.sock_path)
        os.chmod(self.sock_path, 0o777)
        self.sock.settimeout(0.05)
        self.events = []  # (time, kind, detail)
        self.lock = threading.Condition()
        self.proc = None
        self.stop = False
        self.starts = []
        self.thread = threading.Thread(target=self.run, daemon=True)

    def event(self, kind, detail=""):
        with self.lock:
            self.events.append((time.monotonic(), kind, detail))
            self.lock.notify_all()

    def wait_for(self, kind, after, timeout):
        """The first event of this kind after the given moment."""
        end = time.monotonic() + timeout
        with self.lock:
            while True:
                for e in self.events:
                    if e[1] == kind and e[0] >= after:
                        return e
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self.lock.wait(left)

    def spawn(self):
        env = dict(self.env)
        env["NOTIFY_SOCKET"] = self.sock_path
        env["WATCHDOG_USEC"] = str(int(self.watchdog_sec * 1e6))

        def child():
            os.setsid()
            os.environ["WATCHDOG_PID"] = str(os.getpid())

        log = open(os.path.join(self.workdir, "session.log"), "ab")
        self.proc = subprocess.Popen(self.cmd, env=env, preexec_fn=child, stdout=log, stderr=log,
                                     cwd=self.workdir)
        self.starts.append(time.monotonic())
        self.event("start", self.proc.pid)

    def kill_session(self):
        """SIGKILL to every process of the session, as systemd kills the
        unit's control group (a stopped process dies of it too)."""
        for pid in session_members(self.proc.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.proc.wait()

    def run(self):
        """Start-up: TimeoutStartSec=, past it only as long as EXTEND_TIMEOUT_USEC
        keeps coming. The watchdog is armed by READY=1 (or a first WATCHDOG=1)
        and each WATCHDOG=1 re-arms it."""
        self.spawn()
        spawned = time.monotonic()
        start_deadline = spawned + self.timeout_start
        deadline = None
        while not self.stop:
            try:
                data = self.sock.recv(4096).decode()
                now = time.monotonic()
                for line in data.split("\n"):
                    if line == "WATCHDOG=1":
                        deadline = now + self.watchdog_sec
                    elif line == "READY=1":
                        self.event("ready", self.proc.pid)
                        deadline = now + self.watchdog_sec
                        start_deadline = None
                    elif line.startswith("EXTEND_TIMEOUT_USEC=") and start_deadline is not None:
                        start_deadline = max(start_deadline, now + int(line.split("=")[1]) / 1e6)
            except socket.timeout:
                pass
            now = time.monotonic()
            ended = self.proc.poll() is not None
            if not ended and deadline is not None and now > deadline:
                self.event("watchdog", self.proc.pid)
                self.kill_session()
                ended = True
            elif not ended and start_deadline is not None and now > start_deadline:
                self.event("start-timeout", self.proc.pid)
                self.kill_session()
                ended = True
            if ended:
                code = self.proc.wait()
                self.event("exit", code)
                self.kill_session()  # what is left of it
                recent = [t for t in self.starts if now - t < self.interval]
                if len(recent) >= self.burst:
                    self.event("start-limit-hit")
                    return
                time.sleep(self.restart_sec)
                if self.stop:
                    return
                self.spawn()
                start_deadline = time.monotonic() + self.timeout_start
                deadline = None

    def shutdown(self):
        self.stop = True
        self.thread.join(10)
        if self.proc and self.proc.poll() is None:
            self.kill_session()


def stat_fields(pid):
    """(ppid, session) of a process, or None."""
    try:
        text = open(f"/proc/{pid}/stat").read()
    except OSError:
        return None
    rest = text[text.rindex(")") + 2:].split()
    return int(rest[1]), int(rest[3])


def session_members(sid):
    members = []
    for d in os.listdir("/proc"):
        if d.isdigit():
            f = stat_fields(d)
            if f and f[1] == sid:
                members.append(int(d))
    return members


def terminal_pid(cage_pid, name):
    """The terminal: the child of the compositor."""
    for _ in range(200):
        for d in os.listdir("/proc"):
            if not d.isdigit():
                continue
            f = stat_fields(d)
            if f and f[0] == cage_pid:
                try:
                    if os.path.basename(os.readlink(f"/proc/{d}/exe")) == name:
                        return int(d)
                except OSError:
                    pass
        time.sleep(0.05)
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quorbit", required=True)
    ap.add_argument("--pdv-sim", required=True)
    ap.add_argument("--demo", required=True)
    ap.add_argument("--unit", required=True)
    a = ap.parse_args()
    a.quorbit, a.pdv_sim = os.path.abspath(a.quorbit), os.path.abspath(a.pdv_sim)

    unit = unit_settings(a.unit)
    assert unit.get("Restart") == "always", "the unit restarts always"
    assert unit.get("Type") == "notify" and unit.get("NotifyAccess") == "all"
    restart_sec = seconds(unit["RestartSec"])
    watchdog_sec = seconds(unit["WatchdogSec"])
    burst = int(unit["StartLimitBurst"])
    interval = seconds(unit["StartLimitIntervalSec"])
    timeout_start = seconds(unit["TimeoutStartSec"])
    if restart_sec + watchdog_sec > 5:
        sys.exit(f"FAIL: RestartSec {restart_sec} + WatchdogSec {watchdog_sec} exceed 5 s")

    cage = shutil.which("cage")
    if not cage:
        sys.exit("FAIL: cage is not installed")
    work = tempfile.mkdtemp(prefix="quorbit-kiosk-")
    sim = None
    sup = None
    failed = []
    try:
        data = os.path.join(work, "quorbit_module")
        shutil.copytree(a.demo, data)
        os.makedirs(os.path.join(data, "Comandos"), exist_ok=True)
        runtime = os.path.join(work, "run")
        os.mkdir(runtime, 0o700)
        sim = subprocess.Popen([a.pdv_sim, "--data", data], stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(work, "pdvsim.log"), "wb"))
        env = {k: v for k, v in os.environ.items() if not k.startswith(("WAYLAND_", "DISPLAY", "QT_QPA"))}
        env.update({
            "XDG_RUNTIME_DIR": runtime,
            "WLR_BACKENDS": "headless",
            "WLR_RENDERER": "pixman",
            "WLR_LIBINPUT_NO_DEVICES": "1",
            "WLR_HEADLESS_OUTPUTS": "1",
            "QT_QPA_PLATFORM": "wayland",
            "QUORBIT_DATA": data,
        })
        cmd = [cage, "-d", "--", a.quorbit]
        if os.geteuid() == 0:
            # cage refuses to run as root; the unit runs it as its own
            # unprivileged user, here nobody.
            pw = pwd.getpwnam("nobody")
            for d, _, files in os.walk(work):
                for f in [d] + [os.path.join(d, x) for x in files]:
                    os.chown(f, pw.pw_uid, pw.pw_gid)
            cmd = ["setpriv", f"--reuid={pw.pw_uid}", f"--regid={pw.pw_gid}", "--clear-groups"] + cmd
            env["HOME"] = work
        sup = Supervisor(cmd, env, work, restart_sec, watchdog_sec, timeout_start, burst, interval)
        sup.thread.start()
        t0 = time.monotonic()
        ready = sup.wait_for("ready", t0, 90)
        if not ready:
            raise RuntimeError("the terminal never reached its main page under cage")
        first = ready[0] - t0
        print(f"first start: main page after {first:.2f} s", flush=True)

        # Idle for twice the watchdog: the pings keep it alive.
        idle_from = time.monotonic()
        time.sleep(2 * watchdog_sec)
        if sup.wait_for("watchdog", idle_from, 0) or sup.wait_for("exit", idle_from, 0):
            raise RuntimeError("the session ended while the terminal was idle")

        for how in (signal.SIGKILL, signal.SIGSTOP):
            pid = terminal_pid(sup.proc.pid, os.path.basename(a.quorbit))
            if not pid:
                raise RuntimeError("the terminal is not a child of cage")
            t = time.monotonic()
            os.kill(pid, how)
            name = signal.Signals(how).name
            if how == signal.SIGSTOP:
                fired = sup.wait_for("watchdog", t, watchdog_sec + 5)
                if not fired:
                    raise RuntimeError("a frozen terminal was not caught by the watchdog")
                print(f"{name}: watchdog fired after {fired[0] - t:.2f} s", flush=True)
                if fired[0] - t > watchdog_sec + 1:
                    failed.append(f"{name}: the watchdog fired {fired[0] - t:.2f} s after the freeze")
            ended = sup.wait_for("exit", t, watchdog_sec + 5)
            if not ended:
                raise RuntimeError(f"{name}: the session did not end")
            started = sup.wait_for("start", t, restart_sec + 5)
            back = sup.wait_for("ready", t, 90)
            if not started or not back:
                raise RuntimeError(f"{name}: the terminal did not come back")
            print(f"{name}: session ended after {ended[0] - t:.2f} s, restarted after {started[0] - t:.2f} s, "
                  f"main page again after {back[0] - t:.2f} s", flush=True)
            if how == signal.SIGKILL and started[0] - t > restart_sec + 1:
                failed.append(f"{name}: restarted only after {started[0] - t:.2f} s")
        if sup.wait_for("start-limit-hit", t0, 0):
            failed.append("the start limit was hit")
    except Exception as e:  # noqa: BLE001 - reported with the session's log
        failed.append(str(e))
    finally:
        if sup:
            sup.shutdown()
        if sim:
            sim.kill()
            sim.wait()
        if failed:
            for f in ("session.log", "pdvsim.log", "logQuorbitModule.txt"):
                p = os.path.join(work, f)
                if os.path.exists(p):
                    print(f"--- {f} (end) ---")
                    print(open(p, errors="replace").read()[-4000:])
        shutil.rmtree(work, ignore_errors=True)
    for f in failed:
        print("FAIL:", f)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

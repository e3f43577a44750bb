#!/usr/bin/python3
"""Stands where NOTIFY_SOCKET points and waits for READY=1.
  notify_wait.py SOCKET SECONDS   exit 0 at READY=1, 1 when the time is up"""
import os
import socket
import sys
import time

path, limit = sys.argv[1], float(sys.argv[2])
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(path)
os.chmod(path, 0o777)
end = time.monotonic() + limit
while time.monotonic() < end:
    s.settimeout(max(0.05, end - time.monotonic()))
    try:
        msg = s.recv(4096).decode()
    except socket.timeout:
        break
    if "READY=1" in msg.split("\n"):
        print("READY=1", flush=True)
        sys.exit(0)
sys.exit(1)

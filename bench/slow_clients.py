#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Slow clients for the throughput benchmark: N connections that each trickle
a request head, one byte every GAP seconds, and start over on a new
connection whenever the server cuts them off.  Runs until killed.

    slow_clients.py HOST PORT [N=64] [GAP=0.5]
"""
import selectors
import socket
import sys
import time

host, port = sys.argv[1], int(sys.argv[2])
count = int(sys.argv[3]) if len(sys.argv) > 3 else 64
gap = float(sys.argv[4]) if len(sys.argv) > 4 else 0.5
head = b"POST /onvif/device_service HTTP/1.1\r\nHost: camera\r\n" + b"X-Slow: trickle\r\n" * 1000

sel = selectors.DefaultSelector()
clients = {}


def open_one():
    s = socket.socket()
    s.setblocking(False)
    try:
        s.connect((host, port))
    except BlockingIOError:
        pass
    clients[s] = [0, time.monotonic()]
    sel.register(s, selectors.EVENT_READ)


for _ in range(count):
    open_one()
while True:
    now = time.monotonic()
    for s, state in list(clients.items()):
        if now >= state[1]:
            try:
                s.send(head[state[0]:state[0] + 1])
                state[0] = (state[0] + 1) % len(head)
            except (BlockingIOError, InterruptedError):
                pass
            except OSError:
                pass
            state[1] = now + gap
    for key, _ in sel.select(timeout=0.05):
        s = key.fileobj
        try:
            data = s.recv(4096)
        except (BlockingIOError, InterruptedError):
            continue
        except OSError:
            data = b""
        if not data:  # cut off: start over
            sel.unregister(s)
            del clients[s]
            s.close()
            open_one()

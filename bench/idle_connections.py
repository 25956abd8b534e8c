#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Idle keep-alive connections for the footprint figure: opens N connections,
has each one answer a request (so that it is a used keep-alive connection),
then holds them all open, prints "ready N" and waits until stdin closes.

    idle_connections.py HOST PORT N REQUEST_FILE
"""
import socket
import sys

host, port, count, request_file = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
with open(request_file, "rb") as f:
    request = f.read()


def read_response(s):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(65536)
        if not chunk:
            raise RuntimeError("closed before the response head")
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    while len(body) < length:
        chunk = s.recv(65536)
        if not chunk:
            raise RuntimeError("closed in the response body")
        body += chunk
    if not head.startswith(b"HTTP/1.1 200"):
        raise RuntimeError("not answered with 200: " + head.split(b"\r\n")[0].decode())


conns = []
for i in range(count):
    s = socket.create_connection((host, port))
    s.sendall(request)
    read_response(s)
    conns.append(s)
print("ready", len(conns), flush=True)
sys.stdin.read()

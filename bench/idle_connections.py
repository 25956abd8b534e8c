#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Idle keep-alive connections for the footprint figure: opens N connections,
has each one answer a request (so that it is a used keep-alive connection),
then holds them all open, prints "ready N" and waits until stdin closes.

    idle_connections.py HOST PORT N REQUEST_FILE
"""
import socket
import sys

from http_response import read_response

host, port, count, request_file = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
with open(request_file, "rb") as f:
    request = f.read()


conns = []
for i in range(count):
    s = socket.create_connection((host, port))
    s.sendall(request)
    read_response(s)
    conns.append(s)
print("ready", len(conns), flush=True)
sys.stdin.read()

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Sends N requests one after the other on one keep-alive connection and
checks every answer (the client of daemon_callgrind.sh, where the daemon
runs under callgrind).

    daemon_client.py HOST PORT N [KIND] [USER PASSWORD]

KIND is the request: device (GetDeviceInformation, the default), profiles
(GetProfiles), streamuri (GetStreamUri) or big (GetDeviceInformation with a
16 KB header block the camera skips).  With USER and PASSWORD every request
carries a fresh WS-Security username token with a password digest (its own
nonce): never a replay.
"""
import base64
import datetime
import hashlib
import os
import socket
import sys

host, port, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
args = sys.argv[4:]
kind = args.pop(0) if len(args) % 2 else "device"
user, password = (args[0], args[1]) if args else (None, None)
DEVICE = "http://www.onvif.org/ver10/device/wsdl"
MEDIA = "http://www.onvif.org/ver10/media/wsdl"
# KIND: (namespace, operation, body)
PAD = ('<x:Pad xmlns:x="urn:bench:pad">' +
       "".join('<x:Item n="%d">padding text of the benchmark, to be skipped</x:Item>' % i for i in range(240)) +
       "</x:Pad>")
KINDS = {
    "device": (DEVICE, "GetDeviceInformation", "<tds:GetDeviceInformation/>"),
    "big": (DEVICE, "GetDeviceInformation", "<tds:GetDeviceInformation/>"),
    "profiles": (MEDIA, "GetProfiles", "<tds:GetProfiles/>"),
    "streamuri": (MEDIA, "GetStreamUri",
                  "<tds:GetStreamUri><tds:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport>"
                  "<tt:Protocol>RTSP</tt:Protocol></tt:Transport></tds:StreamSetup>"
                  "<tds:ProfileToken>Profile_1</tds:ProfileToken></tds:GetStreamUri>"),
}
if kind not in KINDS:
    sys.exit("daemon_client.py: no request kind %s" % kind)
NS, OP, BODY = KINDS[kind]
CONTENT_TYPE = 'application/soap+xml; charset=utf-8; action="%s/%s"' % (NS, OP)


def token():
    nonce = os.urandom(16)
    created = datetime.datetime.utcnow().strftime("%Y-%m-%dT%H:%M:%SZ")
    digest = base64.b64encode(hashlib.sha1(nonce + created.encode() + password.encode()).digest()).decode()
    return ('<s:Header><Security s:mustUnderstand="1" xmlns="http://docs.oasis-open.org/wss/2004/01/'
            'oasis-200401-wss-wssecurity-secext-1.0.xsd"><UsernameToken><Username>' + user + '</Username>'
            '<Password Type="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0'
            '#PasswordDigest">' + digest + '</Password><Nonce>' + base64.b64encode(nonce).decode() +
            '</Nonce><Created xmlns="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd">'
            + created + '</Created></UsernameToken></Security></s:Header>')


def request():
    header = token() if user else ""
    if kind == "big":
        header = (header[:-len("</s:Header>")] if header else "<s:Header>") + PAD + "</s:Header>"
    body = ('<?xml version="1.0" encoding="UTF-8"?><s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"'
            ' xmlns:tds="%s" xmlns:tt="http://www.onvif.org/ver10/schema">%s<s:Body>%s</s:Body></s:Envelope>'
            % (NS, header, BODY)).encode()
    head = ("POST /onvif/device_service HTTP/1.1\r\nHost: %s:%d\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n"
            % (host, port, CONTENT_TYPE, len(body))).encode()
    return head + body


buffer = b""


def response(s):
    global buffer
    while b"\r\n\r\n" not in buffer:
        chunk = s.recv(65536)
        if not chunk:
            sys.exit("daemon_client.py: the connection closed")
        buffer += chunk
    head, _, rest = buffer.partition(b"\r\n\r\n")
    length = None
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    if length is None:
        sys.exit("daemon_client.py: a response without Content-Length")
    while len(rest) < length:
        chunk = s.recv(65536)
        if not chunk:
            sys.exit("daemon_client.py: the connection closed in a response")
        rest += chunk
    buffer = rest[length:]
    return head, rest[:length]


with socket.create_connection((host, port)) as s:
    for i in range(count):
        s.sendall(request())
        head, body = response(s)
        if not head.startswith(b"HTTP/1.1 200") or (OP + "Response").encode() not in body:
            sys.exit("daemon_client.py: request %d not answered: %r" % (i, head + body[:400]))

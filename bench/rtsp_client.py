#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An RTSP client for the stream benchmarks (bench/stream.sh): plays one
profile's stream over TCP (RTP interleaved on the RTSP connection) and
reports what it measured.

    rtsp_client.py HOST PORT PROFILE start
        time from sending DESCRIBE to its answer, to the first RTP packet and
        to the first complete key frame (what a player shows first), in ms
    rtsp_client.py HOST PORT PROFILE rate SECONDS
        the H.264 payload rate (every NAL unit, SPS/PPS and filler included)
        over SECONDS after the first key frame, in kbit/s, and its highest
        one-second value

The camera must have no users (the stream is then open).
"""
import socket
import struct
import sys
import time


class Rtsp:
    def __init__(self, host, port):
        self.sock = socket.create_connection((host, port), timeout=10)
        self.buf = b""
        self.cseq = 0

    def fill(self):
        data = self.sock.recv(65536)
        if not data:
            raise EOFError("the camera closed the connection")
        self.buf += data

    def request(self, method, uri, headers=""):
        self.cseq += 1
        self.sock.sendall(("%s %s RTSP/1.0\r\nCSeq: %d\r\n%s\r\n" % (method, uri, self.cseq, headers)).encode())
        while True:
            # Interleaved data ahead of the answer is skipped.
            while self.buf[:1] == b"$":
                if len(self.buf) < 4:
                    self.fill()
                    continue
                size = struct.unpack(">H", self.buf[2:4])[0]
                if len(self.buf) < 4 + size:
                    self.fill()
                    continue
                self.buf = self.buf[4 + size:]
            end = self.buf.find(b"\r\n\r\n")
            if end >= 0 and not self.buf.startswith(b"$"):
                break
            self.fill()
        head = self.buf[:end].decode("latin-1")
        length = 0
        for line in head.split("\r\n"):
            if line.lower().startswith("content-length:"):
                length = int(line.split(":", 1)[1])
        while len(self.buf) < end + 4 + length:
            self.fill()
        body = self.buf[end + 4:end + 4 + length].decode("latin-1")
        self.buf = self.buf[end + 4 + length:]
        if not head.startswith("RTSP/1.0 200"):
            raise RuntimeError("%s: %s" % (method, head.split("\r\n")[0]))
        return head, body

    def packet(self):
        """The next interleaved packet: (channel, payload)."""
        while len(self.buf) < 4 or self.buf[:1] != b"$" or len(self.buf) < 4 + struct.unpack(">H", self.buf[2:4])[0]:
            if len(self.buf) >= 1 and self.buf[:1] != b"$":
                raise RuntimeError("unexpected data on the connection")
            self.fill()
        size = struct.unpack(">H", self.buf[2:4])[0]
        channel, data = self.buf[1], self.buf[4:4 + size]
        self.buf = self.buf[4 + size:]
        return channel, data


def header(head, name):
    for line in head.split("\r\n"):
        if line.lower().startswith(name.lower() + ":"):
            return line.split(":", 1)[1].strip()
    return ""


def start(host, port, profile):
    uri = "rtsp://%s:%d/onvif/media/%s" % (host, port, profile)
    c = Rtsp(host, port)
    t0 = time.monotonic()
    _, sdp = c.request("DESCRIBE", uri, "Accept: application/sdp\r\n")
    described = time.monotonic()
    control = ""
    for line in sdp[sdp.find("m=video"):].split("\r\n"):
        if line.startswith("a=control:"):
            control = line[10:]
            break
    track = control if "://" in control else uri + "/" + control
    head, _ = c.request("SETUP", track, "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n")
    session = header(head, "Session").split(";")[0]
    c.request("PLAY", uri, "Session: %s\r\n" % session)
    return c, t0, described


def payload(rtp):
    """The RTP payload and marker bit of a packet."""
    cc = rtp[0] & 0x0F
    offset = 12 + 4 * cc
    if rtp[0] & 0x10:  # header extension
        offset += 4 + 4 * struct.unpack(">H", rtp[offset + 2:offset + 4])[0]
    end = len(rtp) - (rtp[-1] if rtp[0] & 0x20 else 0)
    return rtp[offset:end], bool(rtp[1] & 0x80)


def nal_types(data):
    """The NAL unit types a packet carries (single, STAP-A, FU-A start)."""
    kind = data[0] & 0x1F
    if kind == 24:
        types, i = [], 1
        while i + 2 < len(data):
            size = struct.unpack(">H", data[i:i + 2])[0]
            types.append(data[i + 2] & 0x1F)
            i += 2 + size
        return types
    if kind == 28:
        return [data[1] & 0x1F] if data[1] & 0x80 else []
    return [kind]


def main():
    host, port, profile, what = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    c, t0, described = start(host, port, profile)
    first_packet = None
    in_key = False
    while True:
        channel, rtp = c.packet()
        if channel != 0:
            continue
        now = time.monotonic()
        if first_packet is None:
            first_packet = now
        data, marker = payload(rtp)
        if 5 in nal_types(data):
            in_key = True
        if in_key and marker:
            break
    if what == "start":
        print("describe %.0f ms, first packet %.0f ms, first key frame %.0f ms" %
              ((described - t0) * 1000, (first_packet - t0) * 1000, (now - t0) * 1000))
        return
    seconds = float(sys.argv[5])
    begin = time.monotonic()
    total, second, second_start, peak = 0, 0, begin, 0
    while True:
        channel, rtp = c.packet()
        now = time.monotonic()
        if now - begin >= seconds:
            break
        if channel != 0:
            continue
        data, _ = payload(rtp)
        total += len(data)
        second += len(data)
        if now - second_start >= 1:
            peak = max(peak, second * 8 / (now - second_start) / 1000)
            second, second_start = 0, now
    print("%.0f kbit/s over %.0f s, peak second %.0f kbit/s" % (total * 8 / seconds / 1000, seconds, peak))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The client side of multicast.sh, run in the client's network namespace:
plays a profile's stream by RTP multicast as a player does and checks where
it comes from.

    multicast_client.py CAMERA HTTP_PORT RTSP_PORT [OWN_ADDRESS [CAMERA6]]

- The sub stream's SETUP with a multicast transport names the group, ports
  and TTL of its encoder configuration; after PLAY, RTP of payload type 96
  arrives on that group and port with that TTL, and once the viewer has
  gone (TEARDOWN or a closed connection) no more.
- A SETUP that asks for another destination (the client's own unicast
  address), port or a larger TTL is refused or answered with the
  configured group: the stream goes nowhere else.
- After SetVideoEncoderConfiguration names another group, port and TTL, the
  next session streams there.
- A configuration that names a unicast address gets no multicast at all
  (461), while unicast SETUPs still work.
- With CAMERA6 (the camera's IPv6 address), the same for an IPv6 group
  (hop limit for TTL) by a client that came by IPv6, and a group of the
  link's own (ff02::1) gets no multicast.
Exit status 0 when all hold; the reason on stderr otherwise.
"""
import socket
import struct
import sys
import time
import urllib.request

camera, http_port, rtsp_port = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
IP_RECVTTL = getattr(socket, "IP_RECVTTL", 12)
IPV6_RECVHOPLIMIT = getattr(socket, "IPV6_RECVHOPLIMIT", 51)
IPV6_HOPLIMIT = getattr(socket, "IPV6_HOPLIMIT", 52)


def literal(address):
    return "[%s]" % address if ":" in address else address


def fail(why):
    print("multicast_client: " + why, file=sys.stderr)
    sys.exit(1)


class Rtsp:
    def __init__(self):
        self.sock = socket.create_connection((camera, rtsp_port), timeout=10)
        self.cseq = 0
        self.buf = b""

    def request(self, method, uri, headers=""):
        self.cseq += 1
        self.sock.sendall(("%s %s RTSP/1.0\r\nCSeq: %d\r\n%s\r\n" % (method, uri, self.cseq, headers)).encode())
        while b"\r\n\r\n" not in self.buf:
            data = self.sock.recv(65536)
            if not data:
                fail("%s: the camera closed the connection" % method)
            self.buf += data
        end = self.buf.find(b"\r\n\r\n")
        head = self.buf[:end].decode("latin-1")
        length = 0
        for line in head.split("\r\n"):
            if line.lower().startswith("content-length:"):
                length = int(line.split(":", 1)[1])
        while len(self.buf) < end + 4 + length:
            self.buf += self.sock.recv(65536)
        body = self.buf[end + 4:end + 4 + length].decode("latin-1")
        self.buf = self.buf[end + 4 + length:]
        return head, body

    def close(self):
        self.sock.close()


def header(head, name):
    for line in head.split("\r\n"):
        if line.lower().startswith(name.lower() + ":"):
            return line.split(":", 1)[1].strip()
    return ""


def status(head):
    return int(head.split(" ")[1])


def uri(profile):
    return "rtsp://%s:%d/onvif/media/%s?multicast" % (literal(camera), rtsp_port, profile)


def setup(profile, transport):
    """DESCRIBE and SETUP of the video track: (connection, SETUP head)."""
    c = Rtsp()
    head, sdp = c.request("DESCRIBE", uri(profile), "Accept: application/sdp\r\n")
    if status(head) != 200:
        fail("DESCRIBE %s: %s" % (profile, head.split("\r\n")[0]))
    control = ""
    for line in sdp[sdp.find("m=video"):].split("\r\n"):
        if line.startswith("a=control:"):
            control = line[10:]
            break
    base = uri(profile).split("?")[0]
    track = control if "://" in control else base + "/" + control
    head, _ = c.request("SETUP", track, "Transport: %s\r\n" % transport)
    return c, head


def transport_params(value):
    params = {}
    for part in value.split(";"):
        key, _, v = part.partition("=")
        params[key.strip()] = v.strip()
    return params


def receive(group, port, seconds=5):
    """The RTP packets on group:port for up to `seconds`: (count, payload types, TTLs or hop limits)."""
    v6 = ":" in group
    s = socket.socket(socket.AF_INET6 if v6 else socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((group, port))
    if v6:
        link = [i for i, name in socket.if_nameindex() if name != "lo"][0]
        s.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_JOIN_GROUP,
                     socket.inet_pton(socket.AF_INET6, group) + struct.pack("@I", link))
        s.setsockopt(socket.IPPROTO_IPV6, IPV6_RECVHOPLIMIT, 1)
    else:
        s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                     struct.pack("4s4s", socket.inet_aton(group), socket.inet_aton("0.0.0.0")))
        s.setsockopt(socket.IPPROTO_IP, IP_RECVTTL, 1)
    s.settimeout(0.5)
    types, ttls = set(), set()
    end = time.monotonic() + seconds
    count = 0
    while time.monotonic() < end and count < 50:
        try:
            data, ancillary, _, _ = s.recvmsg(65536, socket.CMSG_SPACE(4))
        except socket.timeout:
            continue
        count += 1
        if len(data) >= 12:
            types.add(data[1] & 0x7F)
        for level, kind, value in ancillary:
            if (level == socket.IPPROTO_IP and kind in (IP_RECVTTL, 2)) or \
                    (level == socket.IPPROTO_IPV6 and kind == IPV6_HOPLIMIT):  # IP_TTL is 2
                ttls.add(struct.unpack("i", value[:4])[0])
    s.close()
    return count, types, ttls


def play_multicast(profile, group, port, ttl, teardown=True):
    c, head = setup(profile, "RTP/AVP;multicast")
    if status(head) != 200:
        fail("multicast SETUP of %s: %s" % (profile, head.split("\r\n")[0]))
    t = transport_params(header(head, "Transport"))
    want = {"destination": group, "port": "%d-%d" % (port, port + 1), "ttl": str(ttl)}
    for key, value in want.items():
        if t.get(key) != value:
            fail("SETUP of %s answers %s=%s, not %s: %s" % (profile, key, t.get(key), value, header(head, "Transport")))
    session = header(head, "Session").split(";")[0]
    # Joined before PLAY, so that the first packets are not missed.
    import threading
    result = {}
    listener = threading.Thread(target=lambda: result.update(r=receive(group, port)))
    listener.start()
    time.sleep(0.3)
    head, _ = c.request("PLAY", uri(profile).split("?")[0], "Session: %s\r\n" % session)
    if status(head) != 200:
        fail("PLAY of %s: %s" % (profile, head.split("\r\n")[0]))
    listener.join()
    count, types, ttls = result["r"]
    if count == 0:
        fail("no RTP of %s arrived on %s:%d" % (profile, group, port))
    if types != {96}:
        fail("payload types %s on %s:%d" % (types, group, port))
    if ttls != {ttl}:
        fail("TTL %s on %s:%d, not %d" % (ttls, group, port, ttl))
    if teardown:
        c.request("TEARDOWN", uri(profile).split("?")[0], "Session: %s\r\n" % session)
    c.close()
    # With its last viewer gone (by TEARDOWN or by closing its connection)
    # the group gets nothing more.
    time.sleep(0.5)
    count, _, _ = receive(group, port, 1.5)
    if count:
        fail("%d packets on %s:%d after the last viewer left" % (count, group, port))


def soap(body):
    envelope = ('<?xml version="1.0" encoding="UTF-8"?><s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope"'
                ' xmlns:trt="http://www.onvif.org/ver10/media/wsdl" xmlns:tt="http://www.onvif.org/ver10/schema">'
                '<s:Body>%s</s:Body></s:Envelope>' % body).encode()
    request = urllib.request.Request("http://%s:%d/onvif/media_service" % (literal(camera), http_port), data=envelope,
                                     headers={"Content-Type": "application/soap+xml; charset=utf-8"})
    with urllib.request.urlopen(request, timeout=10) as answer:
        return answer.read().decode()


def set_multicast(address, port, ttl, kind="IPv4"):
    soap("<trt:SetVideoEncoderConfiguration><trt:Configuration token=\"VideoEncoder_2\"><tt:Name>SubStream</tt:Name>"
         "<tt:UseCount>1</tt:UseCount><tt:Encoding>H264</tt:Encoding><tt:Resolution><tt:Width>640</tt:Width>"
         "<tt:Height>360</tt:Height></tt:Resolution><tt:Quality>4</tt:Quality><tt:RateControl><tt:FrameRateLimit>15"
         "</tt:FrameRateLimit><tt:EncodingInterval>1</tt:EncodingInterval><tt:BitrateLimit>512</tt:BitrateLimit>"
         "</tt:RateControl><tt:H264><tt:GovLength>30</tt:GovLength><tt:H264Profile>Baseline</tt:H264Profile></tt:H264>"
         "<tt:Multicast><tt:Address><tt:Type>%s</tt:Type><tt:%sAddress>%s</tt:%sAddress></tt:Address>"
         "<tt:Port>%d</tt:Port><tt:TTL>%d</tt:TTL><tt:AutoStart>false</tt:AutoStart></tt:Multicast>"
         "<tt:SessionTimeout>PT60S</tt:SessionTimeout></trt:Configuration><trt:ForcePersistence>false"
         "</trt:ForcePersistence></trt:SetVideoEncoderConfiguration>" % (kind, kind, address, kind, port, ttl))


def stream_uri(profile):
    answer = soap("<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Multicast</tt:Stream><tt:Transport>"
                  "<tt:Protocol>RTSP</tt:Protocol></tt:Transport></trt:StreamSetup><trt:ProfileToken>%s"
                  "</trt:ProfileToken></trt:GetStreamUri>" % profile)
    start = answer.find("<tt:Uri>") + 8
    return answer[start:answer.find("</tt:Uri>")]


def main():
    global camera
    own = sys.argv[4] if len(sys.argv) > 4 else None
    camera6 = sys.argv[5] if len(sys.argv) > 5 else None
    if stream_uri("Profile_2") != uri("Profile_2"):
        fail("GetStreamUri for multicast hands out %s" % stream_uri("Profile_2"))
    # The start-up configuration's group.
    play_multicast("Profile_2", "239.0.1.2", 50010, 5)
    # A client that asks for another destination, port or a larger TTL is
    # refused or gets the configured group.
    if own:
        for asked in ("destination=%s;port=50010-50011;ttl=5" % own, "destination=239.0.1.2;port=50010-50011;ttl=64",
                      "destination=239.0.1.2;port=50020-50021;ttl=5"):
            c, head = setup("Profile_2", "RTP/AVP;multicast;" + asked)
            if status(head) == 200:
                t = transport_params(header(head, "Transport"))
                if (t.get("destination"), t.get("port"), t.get("ttl")) != ("239.0.1.2", "50010-50011", "5"):
                    fail("a multicast SETUP asking for %s gets %s" % (asked, header(head, "Transport")))
            c.close()
    # A new group reaches the next session.
    set_multicast("239.255.7.8", 50100, 3)
    play_multicast("Profile_2", "239.255.7.8", 50100, 3, teardown=False)
    # A unicast address is no group to send to; unicast still plays.
    if own:
        set_multicast(own, 50200, 3)
        c, head = setup("Profile_2", "RTP/AVP;multicast")
        if status(head) != 461:
            fail("a multicast SETUP with a unicast address configured answers %s" % head.split("\r\n")[0])
        c.close()
        c, head = setup("Profile_2", "RTP/AVP;unicast;client_port=50300-50301")
        if status(head) != 200:
            fail("a unicast SETUP answers %s" % head.split("\r\n")[0])
        c.close()
    # An IPv6 group, to a client that came by IPv6; none of the link's own
    # groups.
    if camera6:
        camera = camera6
        set_multicast("ff15::7:8", 50400, 4, "IPv6")
        play_multicast("Profile_2", "ff15::7:8", 50400, 4)
        set_multicast("ff02::1", 50400, 4, "IPv6")
        c, head = setup("Profile_2", "RTP/AVP;multicast")
        if status(head) != 461:
            fail("a multicast SETUP to ff02::1 answers %s" % head.split("\r\n")[0])
        c.close()


if __name__ == "__main__":
    main()

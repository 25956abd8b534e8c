# SPDX-License-Identifier: MIT
"""What the benchmark clients share: reading one HTTP response off a socket."""


def read_response(s):
    """The body of the response that comes next on `s`; raises unless it is a 200."""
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
        raise RuntimeError("not answered with 200: " + head.split(b"\r\n")[0].decode() + "\n" + body.decode())
    return body.decode()

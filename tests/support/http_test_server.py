#!/usr/bin/env python3
"""A scripted HTTP(S) server for the network tests, on 127.0.0.1 only.

Prints "PORT <n>" once it listens, then serves until it is terminated. One request per
connection; the path says what to answer:
  /echo                      200; body: the method, the raw header lines, a blank line, the body
  /status?code=N&body=B      status N with body B
  /redirect?to=PATH          302 to PATH
  /hold?ms=N&body=B          waits N ms; body "B <start ns> <end ns>" (monotonic clock)
  /big?size=N                N bytes of a repeating pattern
  /cookie?set=C              200 with "Set-Cookie: C"; body: the Cookie header received
  /raw?name=X                the canned raw reply X (see RAW), or a behaviour:
                             trickle (a body byte every 0.5 s), silent (never answers)
  /svc/SCRIPT/REST           a scripted service: SCRIPT is base64url of a JSON object mapping REST
                             ("/main/login") to {"code": N, "body": B}, or to "@echo" (200 with the
                             form decoded: {"path", "form": [[key, value], ...], "body"}), "@silent"
                             or "@drop" (closes without a reply). With "#secret", a POST whose
                             "hash" is not SHA-1(user_id + secret) gets 403 "bad hash".
"""
import base64
import hashlib
import http.server
import json
import socket
import ssl
import sys
import time
import urllib.parse

RAW = {
    "status300": b"HTTP/1.1 300 Multiple Choices\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmulti",
    "status199": b"HTTP/1.1 199 Early\r\nX-Early: 1\r\n\r\nHTTP/1.1 200 Fine\r\nContent-Length: 4\r\nConnection: close\r\n\r\nlate",
    "short": b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly part",
    "nonhttp": b"SSH-2.0-hello there\r\n\r\n",
    "colonless": b"HTTP/1.1 200 OK\r\nThis line has no colon\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok",
    "badstatus": b"HTTP/1.1 abc Broken\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok",
    "hugeheaders": b"HTTP/1.1 200 OK\r\n" + b"".join(b"X-Filler-%d: %s\r\n" % (i, b"y" * 900) for i in range(400))
    + b"Content-Length: 2\r\nConnection: close\r\n\r\nok",
    "nul": b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\na\x00b\x00c",
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_expect_100(self):
        return True

    def reply(self, code, body, headers=(), reason=None):
        self.send_response_only(code, reason)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()
        self.close_connection = True

    def handle_any(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length) if length > 0 else b""
        if url.path == "/echo":
            lines = [self.command] + [raw.rstrip("\r\n") for raw in self.raw_header_lines]
            text = "\n".join(lines).encode("latin-1") + b"\n\n" + body
            self.reply(200, text)
        elif url.path == "/status":
            self.reply(int(query.get("code", "200")), query.get("body", "").encode(), reason=query.get("reason"))
        elif url.path == "/redirect":
            self.reply(302, b"moved", headers=[("Location", query["to"]), ("X-Hop", "first")])
        elif url.path == "/hold":
            start = time.monotonic_ns()
            time.sleep(int(query.get("ms", "0")) / 1000.0)
            text = "%s %d %d" % (query.get("body", ""), start, time.monotonic_ns())
            self.reply(200, text.encode())
        elif url.path == "/big":
            size = int(query["size"])
            pattern = bytes(range(256))
            self.reply(200, (pattern * (size // 256 + 1))[:size])
        elif url.path == "/cookie":
            headers = [("Set-Cookie", query["set"])] if "set" in query else []
            self.reply(200, self.headers.get("Cookie", "").encode(), headers=headers)
        elif url.path.startswith("/svc/"):
            self.scripted(url.path, body)
        elif url.path == "/raw":
            name = query.get("name", "")
            if name == "trickle":
                self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\n")
                self.wfile.flush()
                for byte in b"slowly":
                    time.sleep(0.5)
                    self.wfile.write(bytes([byte]))
                    self.wfile.flush()
            elif name == "silent":
                # Wait until the client gives up and closes.
                self.connection.settimeout(30)
                try:
                    while self.connection.recv(1024):
                        pass
                except OSError:
                    pass
            else:
                self.wfile.write(RAW[name])
                self.wfile.flush()
            self.close_connection = True
        else:
            self.reply(404, b"no such path")

    def scripted(self, path, body):
        _, _, script, rest = path.split("/", 3)
        script = json.loads(base64.urlsafe_b64decode(script + "=" * (-len(script) % 4)))
        rest = "/" + rest
        if self.command == "POST" and "#secret" in script:
            form = dict(urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True, strict_parsing=True))
            expected = hashlib.sha1((form.get("user_id", "") + script["#secret"]).encode("utf-8")).hexdigest()
            if form.get("hash") != expected:
                self.reply(403, b"bad hash")
                return
        answer = script.get(rest, {"code": 404, "body": "no such path"})
        if answer == "@echo":
            form = urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True)
            text = json.dumps({"path": rest, "form": form, "body": body.decode("latin-1")})
            self.reply(200, text.encode("utf-8"))
        elif answer == "@silent":
            self.connection.settimeout(30)
            try:
                while self.connection.recv(1024):
                    pass
            except OSError:
                pass
            self.close_connection = True
        elif answer == "@drop":
            self.close_connection = True
        else:
            self.reply(answer["code"], answer["body"].encode("utf-8"))

    do_GET = do_POST = do_PUT = do_DELETE = handle_any


class RecordingHandler(Handler):
    """Records the raw header lines of each request before the standard parser sees them."""

    def parse_request(self):
        self.raw_header_lines = []
        original = self.rfile

        class Tap:
            def __init__(self, inner, sink):
                self.inner, self.sink = inner, sink

            def readline(self, *args):
                line = self.inner.readline(*args)
                if line not in (b"\r\n", b"\n", b""):
                    self.sink.append(line.decode("latin-1"))
                return line

            def __getattr__(self, name):
                return getattr(self.inner, name)

        self.rfile = Tap(original, self.raw_header_lines)
        try:
            return super().parse_request()
        finally:
            self.rfile = original


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Clients that reject the certificate or give up early are part of the tests.
        pass


def main():
    args = sys.argv[1:]
    server = QuietServer(("127.0.0.1", 0), RecordingHandler)
    if len(args) >= 2 and args[0] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args[1], args[2])
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

"""Routing and fault injection shared by every stand-in service."""

import json
import re
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler


class Request:
    def __init__(self, handler, body):
        self.handler = handler
        self.method = handler.command
        parsed = urllib.parse.urlsplit(handler.path)
        self.path = parsed.path
        self.raw_query = parsed.query
        self.query = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
        self.headers = handler.headers
        self.body = body

    def arg(self, name, default=None):
        values = self.query.get(name)
        return values[0] if values else default

    def json(self):
        return json.loads(self.body.decode("utf-8"))


class Response:
    def __init__(self, status=200, body=b"", content_type="application/json", headers=None):
        self.status = status
        self.body = body if isinstance(body, bytes) else body.encode("utf-8")
        self.content_type = content_type
        self.headers = headers or {}
        # Set by a handler that writes its own answer (streams); the router sends nothing.
        self.streamed = False

    @staticmethod
    def json(value, status=200, content_type="application/json"):
        return Response(status, json.dumps(value, ensure_ascii=False).encode("utf-8"), content_type)


class Fault:
    """A fault applied to matching requests: delay, hang, status, close mid-body, content type."""

    def __init__(self, delay=0.0, hang=False, status=None, close_mid_body=False, content_type=None,
                 refuse=False, count=None):
        self.delay = delay
        self.hang = hang
        self.status = status
        self.close_mid_body = close_mid_body
        self.content_type = content_type
        self.refuse = refuse
        self.count = count  # how many requests it applies to; None = all


class Router:
    def __init__(self, quiet=False):
        self.routes = []  # (method, compiled pattern, function)
        self.faults = {}  # path pattern -> Fault
        self.hits = []
        self.lock = threading.Lock()
        self.quiet = quiet

    def add(self, method, pattern, function):
        """Adds a route; `pattern` is a regular expression over the path (full match)."""
        self.routes.append((method, re.compile(pattern), function))

    def set_fault(self, pattern, fault):
        with self.lock:
            if fault is None:
                self.faults.pop(pattern, None)
            else:
                self.faults[pattern] = fault

    def fault_for(self, path):
        with self.lock:
            for pattern, fault in self.faults.items():
                if re.fullmatch(pattern, path):
                    if fault.count is not None:
                        if fault.count <= 0:
                            continue
                        fault.count -= 1
                    return fault
        return None

    def dispatch(self, request):
        for method, pattern, function in self.routes:
            if method not in ("*", request.method):
                continue
            match = pattern.fullmatch(request.path)
            if match:
                return function(request, *match.groups())
        return Response(404, b"not found", "text/plain")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in separate writes: without this, each reply on a kept-alive
    # connection waits for the client's delayed acknowledgement (about 40 ms).
    disable_nagle_algorithm = True
    server_version = "QuorviaStandin/1"

    def log_message(self, fmt, *args):
        if not self.server.router.quiet:
            # Only the path: queries may carry credentials.
            sys.stderr.write("%s %s\n" % (self.command, urllib.parse.urlsplit(self.path).path))

    def handle_one(self):
        router = self.server.router
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        request = Request(self, body)
        with router.lock:
            router.hits.append((request.method, request.path, dict(self.headers)))
        fault = router.fault_for(request.path)
        if fault and fault.refuse:
            self.close_connection = True
            try:
                self.connection.shutdown(2)
            except OSError:
                pass
            return
        if fault and fault.hang:
            time.sleep(3600)
            return
        if fault and fault.delay:
            time.sleep(fault.delay)
        try:
            response = router.dispatch(request)
        except Exception as error:  # a stand-in bug should be visible, not a hang
            response = Response(500, ("stand-in error: %r" % error).encode(), "text/plain")
        if response.streamed:
            self.close_connection = True
            return
        status = fault.status if fault and fault.status else response.status
        content_type = fault.content_type if fault and fault.content_type else response.content_type
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        for name, value in response.headers.items():
            self.send_header(name, value)
        if fault and fault.close_mid_body:
            self.send_header("Content-Length", str(len(response.body) * 2 + 10))
            self.end_headers()
            self.wfile.write(response.body[: max(1, len(response.body) // 2)])
            self.wfile.flush()
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(response.body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(response.body)

    do_GET = handle_one
    do_POST = handle_one
    do_HEAD = handle_one

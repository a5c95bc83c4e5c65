#!/usr/bin/env python3
"""Serves a built site on this machine's loopback, as a web server should serve it.

Usage: serve.py FOLDER [--port N] [--cache-for SECONDS] [--missing NAME] [--header "NAME: VALUE"]...

Each file goes with its type (.wasm and .webmanifest included), and compressed where the folder
holds a .br or .gz beside it that the browser accepts. A file named for its build
(start.<16 hex digits>.js and the like) never changes, so the browser keeps it a year without
asking; every other answer may be kept but is revalidated first (no-cache, with ETag and
Last-Modified). The page's
Content-Security-Policy, as index.html states it, goes as a header too, with the pages and the
service worker. Without --port it takes
the first free port from 8000, so that the address stays the same from one run to the next; 0
takes any. It prints the address to open once it listens.

The rest stand in for other hosts, for the page's tests: --cache-for lets the browser keep each
answer that long without asking, --missing answers every file of that name with a 404, and each
--header goes with every answer.
"""

import argparse
import email.utils
import html.parser
import http.server
import os
import re
import sys
import urllib.parse

HOST = "127.0.0.1"
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}
# The compressed copies the build writes, in the order a browser that takes both gets them.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
# The name the build gives a file that a page runs: a new build's is a new name.
BUILD_NAMED = re.compile(r"\.[0-9a-f]{16}\.[^.]+$")
KEPT_FOR_GOOD = "public, max-age=31536000, immutable"


class PolicyReader(html.parser.HTMLParser):
    """The Content-Security-Policy of a page's <meta http-equiv>."""

    def __init__(self):
        super().__init__()
        self.policy = None

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "meta" and (attributes.get("http-equiv") or "").lower() == "content-security-policy":
            self.policy = attributes.get("content")


def page_policy(folder):
    try:
        with open(os.path.join(folder, "index.html"), encoding="utf-8") as page:
            reader = PolicyReader()
            reader.feed(page.read())
            return reader.policy
    except OSError:
        return None


def accepted(header):
    """The content codings an Accept-Encoding header allows, with "*" standing for any other."""
    allowed, refused = set(), set()
    for item in (header or "").split(","):
        name, _, parameters = item.strip().partition(";")
        name = name.strip().lower()
        quality = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name:
            (allowed if quality > 0 else refused).add(name)
    return lambda coding: coding in allowed or ("*" in allowed and coding not in refused)


class SiteHandler(http.server.BaseHTTPRequestHandler):
    folder = None
    policy = None
    cache_for = None
    missing = None
    headers_besides = ()
    server_version = "mirror-gray-serve"
    # Kept-alive connections, as a browser expects of a web server; each answer goes in two
    # writes (headers, then body), which Nagle's algorithm would hold back for the client's ack.
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True

    def do_GET(self):
        self.answer(body=True)

    def do_HEAD(self):
        self.answer(body=False)

    def answer(self, body):
        address = urllib.parse.urlsplit(self.path)
        relative = urllib.parse.unquote(address.path).lstrip("/")
        file = os.path.realpath(os.path.join(self.folder, relative))
        if file != self.folder and not file.startswith(self.folder + os.sep):
            self.send_error(404)
            return
        if os.path.isdir(file):
            if not address.path.endswith("/"):
                self.send_response(301)
                self.send_header("Location", address.path + "/" + ("?" + address.query if address.query else ""))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            file = os.path.join(file, "index.html")
        if not os.path.isfile(file) or os.path.basename(file) == self.missing:
            self.send_error(404)
            return

        compressible = any(os.path.isfile(file + suffix) for _, suffix in ENCODINGS)
        allows = accepted(self.headers.get("Accept-Encoding"))
        coding, sent = None, file
        for name, suffix in ENCODINGS:
            if allows(name) and os.path.isfile(file + suffix):
                coding, sent = name, file + suffix
                break
        status = os.stat(sent)
        tag = '"%x-%x%s"' % (status.st_mtime_ns, status.st_size, "-" + coding if coding else "")
        modified = email.utils.formatdate(status.st_mtime, usegmt=True)

        unchanged = False
        if "If-None-Match" in self.headers:
            unchanged = tag in [t.strip() for t in self.headers["If-None-Match"].split(",")]
        elif "If-Modified-Since" in self.headers:
            try:
                since = email.utils.parsedate_to_datetime(self.headers["If-Modified-Since"]).timestamp()
                unchanged = int(status.st_mtime) <= since
            except (TypeError, ValueError):
                pass

        self.send_response(304 if unchanged else 200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(file)[1], "application/octet-stream"))
        if coding:
            self.send_header("Content-Encoding", coding)
        if compressible:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", self.caching(os.path.basename(file)))
        self.send_header("X-Content-Type-Options", "nosniff")
        # A policy governs a document or a worker, not the files they load: on those it would only
        # be bytes.
        if self.policy and (file.endswith(".html") or os.path.basename(file) == "service-worker.js"):
            self.send_header("Content-Security-Policy", self.policy)
        for name, value in self.headers_besides:
            self.send_header(name, value)
        if unchanged:
            self.end_headers()
            return
        self.send_header("Content-Length", str(status.st_size))
        self.end_headers()
        if body:
            with open(sent, "rb") as content:
                self.wfile.write(content.read())


    def caching(self, name):
        if self.cache_for is not None:
            return f"max-age={self.cache_for}"
        return KEPT_FOR_GOOD if BUILD_NAMED.search(name) else "no-cache"


def bind(port):
    """A server on HOST at `port`, or at the first free port from 8000 when `port` is None."""
    for candidate in [port] if port is not None else range(8000, 8100):
        try:
            return http.server.ThreadingHTTPServer((HOST, candidate), SiteHandler)
        except OSError:
            continue
    return None


def main():
    arguments = argparse.ArgumentParser(description="Serves a built site on the loopback.")
    arguments.add_argument("folder")
    arguments.add_argument("--port", type=int, default=None)
    arguments.add_argument("--cache-for", type=int, default=None, metavar="SECONDS")
    arguments.add_argument("--missing", default=None, metavar="NAME")
    arguments.add_argument("--header", action="append", default=[], metavar='"NAME: VALUE"')
    options = arguments.parse_args()
    SiteHandler.cache_for = options.cache_for
    SiteHandler.missing = options.missing
    SiteHandler.headers_besides = [tuple(part.strip() for part in header.split(":", 1)) for header in options.header]
    SiteHandler.folder = os.path.realpath(options.folder)
    if not os.path.isdir(SiteHandler.folder):
        print(f"{options.folder} is no folder; build the site first.", file=sys.stderr)
        return 1
    SiteHandler.policy = page_policy(SiteHandler.folder)
    server = bind(options.port)
    if server is None:
        wanted = f"port {options.port}" if options.port is not None else "port between 8000 and 8099"
        print(f"No free {wanted} on {HOST}.", file=sys.stderr)
        return 1
    port = server.server_address[1]
    print(f"mirror-gray is at http://{HOST}:{port}/ (Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

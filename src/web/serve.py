#!/usr/bin/env python3
"""Serves the built page (scripts/web's last step): serve.py FOLDER [ADDRESS]

Listens on ADDRESS (127.0.0.1 unless given), port SARVOK_WEB_PORT (8000 unless set; 0 takes a free
one). A port that cannot be had ends the program with one line, exit 1.
"""
import errno
import functools
import http.server
import os
import socket
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # Browsers run module scripts and stream WebAssembly only with these
    # types, whatever the system's MIME table says.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".wasm": "application/wasm",
    }


class PageServer(http.server.ThreadingHTTPServer):
    # An IPv6 address needs an IPv6 socket.
    def __init__(self, address, handler):
        if ":" in address[0]:
            self.address_family = socket.AF_INET6
        super().__init__(address, handler)


def fail(message):
    print(f"scripts/web: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    folder = sys.argv[1]
    host = sys.argv[2] if len(sys.argv) > 2 else "127.0.0.1"
    text = os.environ.get("SARVOK_WEB_PORT", "8000")
    if not text.isdigit() or int(text) > 65535:
        fail(f"SARVOK_WEB_PORT must be a port number from 0 to 65535, not '{text}'")
    port = int(text)
    handler = functools.partial(PageHandler, directory=folder)
    try:
        server = PageServer((host, port), handler)
    except socket.gaierror as e:
        fail(f"cannot serve on '{host}' ({e.strerror}); give --host an address of this machine, "
             "such as 0.0.0.0 (every network) or 127.0.0.1")
    except OSError as e:
        if e.errno == errno.EADDRNOTAVAIL:
            fail(f"'{host}' is not an address of this machine; give --host one of its addresses, "
                 "or 0.0.0.0 for all of them")
        other = 8001 if port == 8000 else 8000
        why = "is in use" if e.errno == errno.EADDRINUSE else f"cannot be used ({e.strerror})"
        fail(f"port {port} {why}; choose another with SARVOK_WEB_PORT, "
             f"for example SARVOK_WEB_PORT={other} scripts/web")
    bound = server.server_address[1]
    if host in ("127.0.0.1", "localhost", "::1"):
        where = f"http://localhost:{bound}"
    elif host in ("0.0.0.0", "::"):
        where = f"http://localhost:{bound}, and from other machines at http://{socket.gethostname()}:{bound}"
    else:
        where = f"http://{host}:{bound}" if ":" not in host else f"http://[{host}]:{bound}"
    print(f"Serving the show on {where} (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()

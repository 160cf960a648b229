#!/usr/bin/env python3
"""Serves the built page (scripts/web's last step): serve.py FOLDER

Listens on 127.0.0.1, port SARVOK_WEB_PORT (8000 unless set; 0 takes a free
one). A port that cannot be had ends the program with one line, exit 1.
"""
import errno
import functools
import http.server
import os
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # Browsers run module scripts and stream WebAssembly only with these
    # types, whatever the system's MIME table says.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".wasm": "application/wasm",
    }


def fail(message):
    print(f"scripts/web: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    folder = sys.argv[1]
    text = os.environ.get("SARVOK_WEB_PORT", "8000")
    if not text.isdigit() or int(text) > 65535:
        fail(f"SARVOK_WEB_PORT must be a port number from 0 to 65535, not '{text}'")
    port = int(text)
    handler = functools.partial(PageHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as e:
        other = 8001 if port == 8000 else 8000
        why = "is in use" if e.errno == errno.EADDRINUSE else f"cannot be used ({e.strerror})"
        fail(f"port {port} {why}; choose another with SARVOK_WEB_PORT, "
             f"for example SARVOK_WEB_PORT={other} scripts/web")
    print(f"Serving the show on http://localhost:{server.server_address[1]} (Ctrl+C stops)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()

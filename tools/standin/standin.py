#!/usr/bin/env python3
"""Local stand-ins of the services Quorvia Player talks to, on 127.0.0.1 only.

One HTTP server answers for every service: the maker's API, IPTV panels, M3U files,
TMDB and test media. Each service lives in its own module of this folder and adds its
routes to the shared router. This is an independent implementation of the wire formats,
written from their descriptions, so that a fault shared by client and server cannot hide.

The first line printed is "listening http://127.0.0.1:<port>". The server stops on
SIGTERM or SIGINT and after --time-limit seconds.
"""

import argparse
import importlib
import os
import signal
import sys
import threading
from http.server import ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from router import Router, Handler  # noqa: E402
from media import SHOWCASE_VOD_SECONDS  # noqa: E402

# Service modules, each with register(router, config). Missing ones are skipped so the
# stand-in runs with whatever services exist.
SERVICE_MODULES = ["control", "panel", "m3u", "tmdb", "maker", "media"]


def parse_args(argv):
    parser = argparse.ArgumentParser(
        description="Local stand-in services for Quorvia Player (maker's API, IPTV panel, "
                    "M3U files, TMDB, test media). Listens on 127.0.0.1 only.")
    parser.add_argument("--port", type=int, default=0,
                        help="port to listen on; 0 picks a free one (default)")
    parser.add_argument("--env", default=None,
                        help="the player's .env file; the maker's API reads its codec settings from it")
    parser.add_argument("--time-limit", type=float, default=3600.0,
                        help="stop after this many seconds (default 3600)")
    parser.add_argument("--demo", action="store_true",
                        help="serve the demo device, playlists and catalogues (as the tests know them)")
    parser.add_argument("--showcase", action="store_true",
                        help="the demo as scripts/run shows it (implies --demo): the demo device's panel "
                             "account first, its catalogue and playlists with the stand-in's own pictures "
                             "(about one in ten missing or broken), movies and episodes as long as "
                             "--vod-seconds (%d s unless given) with two audio tracks and subtitles"
                             % SHOWCASE_VOD_SECONDS)
    parser.add_argument("--quiet", action="store_true", help="do not log requests")
    for name in SERVICE_MODULES:
        try:
            module = importlib.import_module(name)
        except ImportError:
            continue
        add = getattr(module, "add_arguments", None)
        if add:
            add(parser)
    args = parser.parse_args(argv)
    args.demo = args.demo or args.showcase
    return args


def read_env(path):
    values = {}
    if not path:
        return values
    with open(path, encoding="utf-8") as handle:
        for line in handle:
            line = line.strip()
            if not line or line.startswith("#") or "=" not in line:
                continue
            key, value = line.split("=", 1)
            if key.strip():
                values[key.strip()] = value.strip()
    return values


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    config = {"args": args, "env": read_env(args.env), "base": None}
    router = Router(quiet=args.quiet)

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.router = router
    port = server.server_address[1]
    config["base"] = "http://127.0.0.1:%d" % port
    config["port"] = port

    for name in SERVICE_MODULES:
        try:
            module = importlib.import_module(name)
        except ImportError:
            continue
        module.register(router, config)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    timer = threading.Timer(args.time_limit, stop)
    timer.daemon = True
    timer.start()

    print("listening %s" % config["base"], flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        timer.cancel()
    return 0


if __name__ == "__main__":
    sys.exit(main())

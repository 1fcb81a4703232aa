#!/usr/bin/env python3
"""Stand-in of the maker's API: device synchronisation, playlists and the parental PIN.

Routes (any path prefix is accepted, so several base addresses can point here):
  POST .../authenticate            encoded request + six token headers -> encoded reply
  POST .../playlists               add (empty playlist_id) or edit -> the stored playlist
  POST .../playlists/delete        -> {"status": true|false}
  POST .../parent-control/update   -> {"status": true}
  GET  /downloads/<name>?status=N  an installer-shaped file, answered with status N

Every request body is {"data": <encoded JSON>}; the codec settings (words, alphabet,
separators, token factor, application type) come from the --env file. "authenticate" checks
all six token headers against its own computation and the time stamp they carry.

Devices are known by their id and keep their playlists and PIN for the run. A new device
gets a demo playlist (id 0), an M3U playlist and a panel account served by this stand-in; with
--showcase the panel account comes first (a first start selects it) and every list has pictures.

Test control (besides control.py's generic faults):
  POST /_control/maker/mode      {"route": "authenticate", "mode": "no-data", "count": null}
  POST /_control/maker/reset     forget devices, modes and the request log
  GET  /_control/maker/requests  the decoded requests so far, fields in the order sent
  POST /_control/maker/reply     {"set": {"parent_synced": 1}, "drop": ["windows"]}: changes
                                 every later "authenticate" reply object (until reset)
Modes: authenticate: no-data, null-data, malformed-url; playlists: malformed-url;
delete: status-text; any route: error, hang.

Run on its own with --vectors FILE (or -) to print the codec's results for a list of cases
(golden vectors for the player's tests).
"""

import hashlib
import json
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from codec import Codec, CodecError, Settings, json_text  # noqa: E402
from router import Response  # noqa: E402

ROUTES = ("authenticate", "playlists", "delete", "pin")
MODES = {
    "authenticate": ("no-data", "null-data", "malformed-url", "error", "hang"),
    "playlists": ("malformed-url", "error", "hang"),
    "delete": ("status-text", "error", "hang"),
    "pin": ("error", "hang"),
}

SYNC_FIELDS = ("app_device_id", "app_device_mac", "app_device_mac_win11", "app_type", "version")
PLAYLIST_FIELDS = ("app_device_id", "playlist_id", "playlist_name", "playlist_url", "playlist_type",
                   "app_type", "version", "mac_address")
DELETE_FIELDS = ("app_device_id", "app_type", "version", "mac_address", "playlist_id")
PIN_FIELDS = ("mac_address", "parent_control", "app_type", "version")


def add_arguments(parser):
    group = parser.add_argument_group("maker's API")
    group.add_argument("--maker-mode", action="append", default=[], metavar="ROUTE=MODE",
                       help="start with a fault mode on a route (%s)" % ", ".join(
                           "%s: %s" % (r, "/".join(m)) for r, m in MODES.items()))
    group.add_argument("--maker-token-window", type=float, default=300.0, metavar="SECONDS",
                       help="how far a token's time stamp may be from this clock (default 300)")
    group.add_argument("--maker-latest-version", default=None, metavar="VERSION",
                       help="latest version offered to devices (default: APP_VERSION of --env)")


def default_playlists(base, showcase=False):
    """A new device's playlists: the demo list (served with --demo), a generated M3U list and
    the demo panel account (--demo) in the address form users paste. The showcase puts the
    panel account, which has the most to show (details, cast, seasons, guide), first."""
    generated = base + "/m3u/generated.m3u?channels=40&movies=20&series=5&seed=7"
    demo = {"id": 0, "name": "Demo", "url": base + "/m3u/demo.m3u", "is_protected": 0}
    world = {"id": 1, "name": "World channels", "url": generated, "is_protected": 0}
    panel = {"id": 2, "name": "Panel account",
             "url": base + "/panel/get.php?username=demo&password=demo&type=m3u_plus", "is_protected": "0"}
    if not showcase:
        return [demo, world, panel]
    world["url"] = generated + "&pictures=demo"
    panel["name"], demo["name"] = "Demo panel", "Demo M3U"
    return [panel, demo, world]


class Device:
    def __init__(self, device_id, mac, base, showcase=False):
        self.device_id = device_id
        self.mac = mac or self._made_up_mac(device_id)
        self.key = str(int(hashlib.sha256(device_id.encode("utf-8")).hexdigest(), 16) % 1000000).zfill(6)
        self.playlists = default_playlists(base, showcase)
        self.next_id = 3

    @staticmethod
    def _made_up_mac(device_id):
        digest = hashlib.sha256(("mac:" + device_id).encode("utf-8")).hexdigest().upper()
        return ":".join(digest[i:i + 2] for i in range(0, 12, 2))


class BadRequest(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status
        self.message = message


class MakerApi:
    def __init__(self, config):
        args = config.get("args")
        env = config.get("env") or {}
        self.base = config.get("base") or ""
        self.showcase = getattr(args, "showcase", False)
        self.window = getattr(args, "maker_token_window", 300.0)
        self.latest = getattr(args, "maker_latest_version", None) or env.get("APP_VERSION", "")
        self.lock = threading.Lock()
        self.devices = {}
        self.pins = {}  # MAC address -> PIN
        self.modes = {}  # route -> [mode, remaining or None]
        self.requests = []
        self.reply_set = {}
        self.reply_drop = []
        try:
            self.codec = Codec(Settings.from_env(env))
            self.settings_error = None
        except ValueError as error:
            self.codec = None
            self.settings_error = str(error)
        for setting in getattr(args, "maker_mode", None) or []:
            route, _, mode = setting.partition("=")
            self.set_mode(route, mode, None)

    # -- control --------------------------------------------------------------------------

    def set_mode(self, route, mode, count):
        if route not in MODES or (mode and mode not in MODES[route]):
            raise ValueError("unknown route or mode: %s=%s" % (route, mode))
        with self.lock:
            if mode:
                self.modes[route] = [mode, count]
            else:
                self.modes.pop(route, None)

    def take_mode(self, route):
        with self.lock:
            entry = self.modes.get(route)
            if not entry:
                return None
            mode, remaining = entry
            if remaining is not None:
                if remaining <= 0:
                    return None
                entry[1] = remaining - 1
            return mode

    def reset(self):
        with self.lock:
            self.devices.clear()
            self.pins.clear()
            self.modes.clear()
            del self.requests[:]
            self.reply_set = {}
            self.reply_drop = []

    # -- helpers --------------------------------------------------------------------------

    def decode_body(self, request, route, fields):
        """The decoded request object as an ordered list of pairs; checks the field names,
        their order and that every value is text."""
        try:
            outer = json.loads(request.body.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            raise BadRequest(400, "body is not JSON")
        if not isinstance(outer, dict) or list(outer.keys()) != ["data"] or not isinstance(outer["data"], str):
            raise BadRequest(400, "body must be {\"data\": <text>}")
        try:
            pairs = self.codec.decode(outer["data"], object_pairs_hook=list)
        except CodecError as error:
            raise BadRequest(400, "data does not decode: %s" % error)
        if not isinstance(pairs, list) or any(not isinstance(p, tuple) for p in pairs):
            raise BadRequest(400, "data is not an object")
        with self.lock:
            self.requests.append({"route": route, "path": request.path, "fields": [list(p) for p in pairs],
                                  "headers": dict(request.headers.items())})
        if [name for name, _ in pairs] != list(fields):
            raise BadRequest(400, "fields must be %s in this order" % ", ".join(fields))
        for name, value in pairs:
            if not isinstance(value, str):
                raise BadRequest(400, "%s must be text" % name)
        values = dict(pairs)
        if values["app_type"] != self.codec.s.app_type:
            raise BadRequest(403, "unknown app_type")
        return values

    def device_for(self, encoded_id, mac=""):
        try:
            device_id = self.codec.b64decode_text(encoded_id)
        except CodecError:
            raise BadRequest(400, "app_device_id is not base64 text")
        if not device_id:
            raise BadRequest(400, "app_device_id is empty")
        with self.lock:
            device = self.devices.get(device_id)
            if device is None:
                device = self.devices[device_id] = Device(device_id, mac, self.base, self.showcase)
            return device

    def check_tokens(self, request, device_id, version):
        names = ("X-Gc-Token", "x-hash", "x-hash-2", "x-token", "x-token-2", "x-token-3")
        sent = {name: request.headers.get(name) for name in names}
        missing = [name for name, value in sent.items() if not value]
        if missing:
            raise BadRequest(401, "missing token headers: %s" % ", ".join(missing))
        stamps = {self.codec.token_time(sent[name]) for name in names[:5]}
        if len(stamps) != 1 or None in stamps:
            raise BadRequest(401, "token headers do not carry one time stamp")
        ts = stamps.pop()
        if abs(ts - time.time() * 1000) > self.window * 1000:
            raise BadRequest(401, "token time stamp too far from the server clock")
        for name, value in self.codec.request_headers(device_id, version, ts):
            if sent[name] != value:
                raise BadRequest(401, "token header %s does not match" % name)

    def answer_mode(self, mode):
        """The answer of the error and hang modes, given after the request was logged."""
        if mode == "error":
            return Response.json({"error": "fault injected"}, status=500)
        if mode == "hang":
            time.sleep(3600)
            return Response(500)
        return None

    # -- routes ---------------------------------------------------------------------------

    def handle(self, route, function, request):
        if self.codec is None:
            return Response.json({"error": "maker's API not configured: %s" % self.settings_error}, status=500)
        mode = self.take_mode(route)
        try:
            return function(request, mode)
        except BadRequest as error:
            return Response.json({"error": error.message}, status=error.status)

    def authenticate(self, request, mode):
        values = self.decode_body(request, "authenticate", SYNC_FIELDS)
        early = self.answer_mode(mode)
        if early is not None:
            return early
        try:
            device_id = self.codec.b64decode_text(values["app_device_id"])
            mac = self.codec.b64decode_text(values["app_device_mac"])
            self.codec.b64decode_text(values["app_device_mac_win11"])
        except CodecError:
            raise BadRequest(400, "device fields must be base64 text")
        self.check_tokens(request, device_id, values["version"])
        device = self.device_for(values["app_device_id"], mac)
        if mode == "no-data":
            return Response.json({"status": False, "message": "device not registered"})
        if mode == "null-data":
            return Response.json({"data": None})
        with self.lock:
            urls = [dict(p) for p in device.playlists]
            synced = "1" if device.mac in self.pins else "0"
        if mode == "malformed-url":
            urls.append({"id": 99, "name": "Broken", "url": 12345, "is_protected": 0})
        reply = {
            "device_key": device.key,
            "mac_address": device.mac,
            "windows": {"version": self.latest, "downloads": [self.base + "/downloads/QuorviaPlayerSetup.exe"]},
            "parent_synced": synced,
            "urls": urls,
        }
        with self.lock:
            reply.update(self.reply_set)
            for name in self.reply_drop:
                reply.pop(name, None)
        return Response.json({"data": self.codec.encode(json_text(reply))})

    def playlists(self, request, mode):
        values = self.decode_body(request, "playlists", PLAYLIST_FIELDS)
        early = self.answer_mode(mode)
        if early is not None:
            return early
        device = self.device_for(values["app_device_id"], values["mac_address"])
        if values["playlist_type"] != "general":
            raise BadRequest(400, "unknown playlist_type")
        with self.lock:
            if values["playlist_id"] == "":
                stored = {"id": device.next_id, "name": values["playlist_name"],
                          "url": values["playlist_url"], "is_protected": 0}
                device.next_id += 1
                device.playlists.append(stored)
            else:
                stored = next((p for p in device.playlists if str(p["id"]) == values["playlist_id"]), None)
                if stored is None:
                    raise BadRequest(404, "no such playlist")
                stored["name"] = values["playlist_name"]
                stored["url"] = values["playlist_url"]
            reply = dict(stored)
        if mode == "malformed-url":
            reply["url"] = 12345
        return Response.json(reply)

    def delete(self, request, mode):
        values = self.decode_body(request, "delete", DELETE_FIELDS)
        early = self.answer_mode(mode)
        if early is not None:
            return early
        device = self.device_for(values["app_device_id"], values["mac_address"])
        if mode == "status-text":
            return Response.json({"status": "true"})
        with self.lock:
            before = len(device.playlists)
            device.playlists = [p for p in device.playlists
                                if str(p["id"]) != values["playlist_id"] or str(p["id"]) == "0"]
            deleted = len(device.playlists) != before
        return Response.json({"status": deleted})

    def pin(self, request, mode):
        values = self.decode_body(request, "pin", PIN_FIELDS)
        early = self.answer_mode(mode)
        if early is not None:
            return early
        if not values["mac_address"]:
            raise BadRequest(400, "mac_address is empty")
        with self.lock:
            self.pins[values["mac_address"]] = values["parent_control"]
        return Response.json({"status": True})

    def download(self, request, name):
        try:
            status = int(request.arg("status", "200"))
        except ValueError:
            status = 400
        body = b"MZ" + b"\0" * 62 + ("stand-in installer %s\n" % name).encode("utf-8")
        return Response(status, body if status != 204 else b"", "application/octet-stream")


def register(router, config):
    api = MakerApi(config)
    config["maker"] = api
    prefix = r"(?:/[A-Za-z0-9._~-]+)*"

    def route(name, function):
        return lambda request: api.handle(name, function, request)

    router.add("POST", prefix + r"/authenticate", route("authenticate", api.authenticate))
    router.add("POST", prefix + r"/playlists/delete", route("delete", api.delete))
    router.add("POST", prefix + r"/playlists", route("playlists", api.playlists))
    router.add("POST", prefix + r"/parent-control/update", route("pin", api.pin))
    router.add("GET", r"/downloads/([A-Za-z0-9._-]+)", api.download)

    def set_mode(request):
        body = request.json()
        try:
            api.set_mode(body.get("route", ""), body.get("mode"), body.get("count"))
        except ValueError as error:
            return Response.json({"error": str(error)}, status=400)
        return Response.json({"ok": True})

    def reset(request):
        api.reset()
        return Response.json({"ok": True})

    def requests(request):
        with api.lock:
            return Response.json(list(api.requests))

    def set_reply(request):
        spec = request.json()
        changes, drop = spec.get("set") or {}, spec.get("drop") or []
        if not isinstance(changes, dict) or not isinstance(drop, list):
            return Response.json({"error": "want {\"set\": {...}, \"drop\": [...]}"}, status=400)
        with api.lock:
            api.reply_set = dict(changes)
            api.reply_drop = [str(name) for name in drop]
        return Response.json({"ok": True})

    router.add("POST", r"/_control/maker/mode", set_mode)
    router.add("POST", r"/_control/maker/reply", set_reply)
    router.add("POST", r"/_control/maker/reset", reset)
    router.add("GET", r"/_control/maker/requests", requests)


# -- golden vectors -------------------------------------------------------------------------

def run_vectors(cases, codec):
    """Results for each list of cases, under the same keys."""
    out = {}
    out["add_symbol"] = [codec.add_symbol(text) for text in cases.get("add_symbol", [])]
    out["encrypt"] = [codec.encrypt(text) for text in cases.get("encrypt", [])]
    out["x_hash"] = [codec.x_hash(text, ts) for text, ts in cases.get("x_hash", [])]
    out["json_text"] = [json_text(dict(pairs)) for pairs in cases.get("json_text", [])]
    out["encode"] = [codec.encode(case["json"], iter(case["draws"])) for case in cases.get("encode", [])]
    decoded = []
    for text in cases.get("decode", []):
        try:
            value = codec.decode(text)
            decoded.append({"status": "nothing"} if value is None else {"status": "value", "json": json_text(value)})
        except CodecError as error:
            decoded.append({"status": "malformed", "error": str(error)})
    out["decode"] = decoded
    out["headers"] = [codec.request_headers(case["device_id"], case["version"], case["ts"])
                      for case in cases.get("headers", [])]
    return out


def main(argv):
    import argparse
    from standin import read_env
    parser = argparse.ArgumentParser(description="The maker's API codec: golden vectors.")
    parser.add_argument("--env", required=True, help="the .env file with the codec settings")
    parser.add_argument("--vectors", required=True, help="JSON file of cases, or - for standard input")
    args = parser.parse_args(argv)
    codec = Codec(Settings.from_env(read_env(args.env)))
    if args.vectors == "-":
        cases = json.loads(sys.stdin.buffer.read().decode("utf-8"))
    else:
        with open(args.vectors, encoding="utf-8") as source:
            cases = json.load(source)
    sys.stdout.buffer.write(json_text(run_vectors(cases, codec)).encode("utf-8") + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""IPTV panel player API: <anything>/player_api.php?username=U&password=P[&action=...].

Without an action the reply is the login object (user_info with exp_date, server_info with
timestamp_now, time_now in the panel's zone, and the zone's name). Actions:
get_vod_categories, get_series_categories, get_live_categories, get_vod_streams, get_series,
get_live_streams, get_simple_data_table&stream_id=, get_vod_info&vod_id=,
get_series_info&series_id=. Wrong credentials give {"user_info": {"auth": 0}} (status 200 for
the login, 401 for actions), as panels do.

The path may carry a folder ("/panel/player_api.php", even "/panel//player_api.php"), so
playlist addresses with a folder work too.

Accounts:
  --panel-account USER:PASS[:OPTIONS]   a generated catalogue (OPTIONS: see catalogue.py, e.g.
                                     movies=50000,series=10000,channels=20000,ids=mixed)
  the account corpus:corpus          always present: serves the sample replies of
                                     ../shared/corpus/panel/ as they are
  --demo                             adds demo:demo (a mid-size catalogue in Europe/Berlin
                                     time) and quirks:quirks (every real-panel quirk)

Control routes for tests (faults by action, on top of control.py's faults by path):
  POST /_control/panel/fault    {"action": "get_live_streams" | "login" | "*", "user": "U"
                                 (optional), "delay": s, "hang": bool, "status": n,
                                 "close_mid_body": bool, "content_type": "text/html",
                                 "count": n}
  POST /_control/panel/clear    {} or {"action": ...}
  POST /_control/panel/account  {"user": U, "password": P, "options": "movies=10,..."}
                                (adds or replaces an account; new options make a new catalogue)
  GET  /_control/panel/hits     [{"user": U, "action": A, "params": {...}}] (no passwords)
  POST /_control/panel/reset-hits
  GET  /_control/panel/size?user=U   bytes of each list reply of the account

Pictures of accounts made with pictures=standin or pictures=demo:
  GET  /pictures/<kind>/<id>.png  a poster (vod, series, season: 300 x 450), a logo (logo:
                                  200 x 200) or an episode's still (episode: 480 x 270), one of
                                  a few dozen gradients chosen by the name, cacheable; other
                                  kinds (the demo's broken pictures) answer 404
  GET  /pictures/demo/<kind>/<id>.png
                                  the same, but a gradient of its own for every name: the demo's
                                  pictures are looked at side by side
"""

import json
import os
import threading
import time
import zlib

from catalogue import Catalogue, AccountOptions, php_json
from router import Fault, Response
from tmdb import png

HERE = os.path.dirname(os.path.abspath(__file__))
# Beside the repository; a worktree one folder deeper finds it one level further up.
DEFAULT_CORPUS = next((path for path in (os.path.normpath(os.path.join(HERE, *[".."] * up, "shared", "corpus"))
                                         for up in (3, 4)) if os.path.isdir(path)),
                      os.path.normpath(os.path.join(HERE, "..", "..", "..", "shared", "corpus")))

JSON_TYPE = "application/json"
HTML_TYPE = "text/html; charset=UTF-8"

CORPUS_FILES = {
    "get_vod_categories": "movie-categories.json",
    "get_series_categories": "show-categories.json",
    "get_live_categories": "categories.json",
    "get_vod_streams": "movies.json",
    "get_series": "shows.json",
    "get_live_streams": "channels.json",
    "get_vod_info": "movie.json",
    "get_series_info": "show.json",
    "get_simple_data_table": "full-epg.json",
}

LIST_ACTIONS = ("get_vod_categories", "get_series_categories", "get_live_categories",
                "get_vod_streams", "get_series", "get_live_streams")

DEMO_ACCOUNTS = [
    ("demo", "demo", "movies=600,series=120,channels=400,categories=14,tz=Europe/Berlin,seed=3"),
    ("quirks", "quirks", "movies=60,series=20,channels=50,ids=mixed,tz=America/New_York,exp=0,"
                         "added-empty,empty-objects,episodes-array,video-array,nulls,text-html,"
                         "separators,epg-malformed"),
]
# What the demo account adds for the run a person watches (--showcase): pictures that load.
SHOWCASE_OPTIONS = {"demo": "pictures=demo"}


def add_arguments(parser):
    group = parser.add_argument_group(
        "IPTV panel",
        "<any folder>/player_api.php?username=U&password=P[&action=A] with the login reply and the "
        "actions get_vod_categories, get_series_categories, get_live_categories, get_vod_streams, "
        "get_series, get_live_streams, get_simple_data_table, get_vod_info, get_series_info. "
        "Account corpus:corpus serves ../shared/corpus/panel/; --demo adds demo:demo and quirks:quirks "
        "(every real-panel quirk), --showcase gives demo:demo pictures=demo. Per-action faults and accounts "
        "at run time: POST /_control/panel/fault, /_control/panel/clear, /_control/panel/account; GET "
        "/_control/panel/hits (see panel.py).")
    group.add_argument("--panel-account", action="append", default=[], metavar="USER:PASS[:OPTIONS]",
                       help="add a panel account with a generated catalogue; OPTIONS is a comma-separated "
                            "list such as movies=50000,series=10000,channels=20000,seed=7,ids=mixed,"
                            "tz=Europe/Berlin,skew=0,exp=0 plus quirk flags added-empty, empty-objects, "
                            "episodes-array, video-array, nulls, text-html, separators, epg-malformed, adult-first "
                            "(see catalogue.py). The account corpus:corpus always serves the corpus "
                            "samples.")
    group.add_argument("--corpus", default=DEFAULT_CORPUS,
                       help="folder of the shared test corpus (default: %(default)s)")


class Account:
    def __init__(self, user, password, options_text=None, corpus=None, base=None):
        self.user = user
        self.password = password
        self.corpus = corpus  # folder of sample replies, or None for a generated catalogue
        self.options = AccountOptions(options_text or "")
        self.catalogue = None if corpus else Catalogue(self.options, base)

    def json_type(self):
        return HTML_TYPE if self.options.has("text-html") else JSON_TYPE


def parse_account(text, base=None):
    parts = text.split(":", 2)
    if len(parts) < 2 or not parts[0]:
        raise ValueError("--panel-account wants USER:PASS[:OPTIONS], got %r" % text)
    return Account(parts[0], parts[1], parts[2] if len(parts) > 2 else "", base=base)


class PanelService:
    def __init__(self, config):
        args = config["args"]
        self.config = config
        self.lock = threading.Lock()
        self.accounts = {}
        self.faults = []  # [(action, user or None, Fault)]
        self.hits = []
        corpus = os.path.join(getattr(args, "corpus", DEFAULT_CORPUS), "panel")
        self.accounts["corpus"] = Account("corpus", "corpus", corpus=corpus)
        if getattr(args, "demo", False):
            showcase = getattr(args, "showcase", False)
            for user, password, options in DEMO_ACCOUNTS:
                if showcase and user in SHOWCASE_OPTIONS:
                    options += "," + SHOWCASE_OPTIONS[user]
                self.accounts[user] = Account(user, password, options, base=config.get("base"))
        for text in getattr(args, "panel_account", []) or []:
            account = parse_account(text, config.get("base"))
            self.accounts[account.user] = account

    # --- faults ----------------------------------------------------------------------------

    def fault_for(self, action, user):
        with self.lock:
            for wanted, who, fault in self.faults:
                if wanted not in ("*", action) or (who is not None and who != user):
                    continue
                if fault.count is not None:
                    if fault.count <= 0:
                        continue
                    fault.count -= 1
                return fault
        return None

    # --- replies ---------------------------------------------------------------------------

    def login_reply(self, account, now):
        base = self.config.get("base") or "http://127.0.0.1"
        port = str(self.config.get("port") or 80)
        if account.corpus:
            return {"user_info": self._corpus_json(account, "profile.json"),
                    "server_info": self._corpus_json(account, "server-info.json")}
        options, catalogue = account.options, account.catalogue
        panel_now = catalogue.panel_now(now)
        if options.exp_null:
            exp = None
        elif options.exp is not None:
            exp = options.exp
        else:
            exp = str(panel_now + 365 * 86400)
        as_text = options.ids == "text"
        return {
            "user_info": {
                "username": account.user, "password": account.password,
                "message": "Welcome to the Quorvia stand-in panel", "auth": 1, "status": "Active",
                "exp_date": exp, "is_trial": "0", "active_cons": "0", "created_at": "1704067200",
                "max_connections": "2", "allowed_output_formats": ["m3u8", "ts", "rtmp"],
            },
            "server_info": {
                "xui": True, "version": "1.5.13", "revision": None, "url": base.split("://", 1)[-1].split(":")[0],
                "port": port, "https_port": "443", "server_protocol": "http", "rtmp_port": "8880",
                "timezone": options.tz,
                "timestamp_now": str(panel_now) if as_text else panel_now,
                "time_now": catalogue.local_text(panel_now),
            },
        }

    def _corpus_json(self, account, name):
        with open(os.path.join(account.corpus, name), "rb") as handle:
            return json.loads(handle.read().decode("utf-8"))

    def _corpus_body(self, account, name):
        with open(os.path.join(account.corpus, name), "rb") as handle:
            return handle.read()

    def action_body(self, account, action, request, now):
        """(status, body bytes) of one action."""
        if account.corpus:
            name = CORPUS_FILES.get(action)
            if name is None:
                return 200, b"[]"
            return 200, self._corpus_body(account, name)
        catalogue = account.catalogue
        if action in LIST_ACTIONS:
            return 200, catalogue.list_reply(action)
        try:
            if action == "get_simple_data_table":
                return 200, php_json(catalogue.guide(request.arg("stream_id", ""), now))
            if action == "get_vod_info":
                return 200, php_json(catalogue.vod_info(request.arg("vod_id", "")))
            if action == "get_series_info":
                return 200, php_json(catalogue.series_info(request.arg("series_id", "")))
        except ValueError:  # an id that is not a number
            return 200, b"[]"
        return 200, b"[]"  # unknown actions: panels answer with an empty list

    def handle(self, request):
        user = request.arg("username", "")
        password = request.arg("password", "")
        action = request.arg("action") or "login"
        params = {k: v[0] for k, v in request.query.items() if k not in ("username", "password")}
        with self.lock:
            self.hits.append({"user": user, "action": action, "params": params})
            account = self.accounts.get(user)
        now = time.time()
        if account is None or account.password != password:
            status = 200 if action == "login" else 401
            response = Response.json({"user_info": {"auth": 0}}, status=status)
        elif action == "login":
            response = Response(200, php_json(self.login_reply(account, now)), account.json_type())
        else:
            status, body = self.action_body(account, action, request, now)
            response = Response(status, body, account.json_type())
        fault = self.fault_for(action, user)
        return apply_fault(request, response, fault) if fault else response

    # --- control ---------------------------------------------------------------------------

    def control_fault(self, request):
        wanted = request.json()
        action = wanted.pop("action", "*")
        user = wanted.pop("user", None)
        with self.lock:
            self.faults.insert(0, (action, user, Fault(**wanted)))
        return Response.json({"ok": True})

    def control_clear(self, request):
        wanted = request.json() if request.body else {}
        with self.lock:
            if "action" in wanted:
                self.faults = [f for f in self.faults if f[0] != wanted["action"]]
            else:
                self.faults = []
        return Response.json({"ok": True})

    def control_account(self, request):
        wanted = request.json()
        account = Account(wanted["user"], wanted.get("password", ""), wanted.get("options", ""), base=self.config.get("base"))
        with self.lock:
            self.accounts[account.user] = account
        return Response.json({"ok": True})

    def control_hits(self, request):
        with self.lock:
            return Response.json(list(self.hits))

    def control_reset_hits(self, request):
        with self.lock:
            self.hits = []
        return Response.json({"ok": True})

    def control_size(self, request):
        with self.lock:
            account = self.accounts.get(request.arg("user", ""))
        if account is None or account.corpus:
            return Response.json({}, status=404)
        return Response.json({action: len(account.catalogue.list_reply(action)) for action in LIST_ACTIONS})


def apply_fault(request, response, fault):
    """Applies a fault to a finished response, writing the answer itself where it must."""
    if fault.hang:
        time.sleep(3600)
        response.streamed = True
        return response
    if fault.delay:
        time.sleep(fault.delay)
    if fault.refuse:
        request.handler.close_connection = True
        response.streamed = True
        return response
    if fault.status:
        response.status = fault.status
    if fault.content_type:
        response.content_type = fault.content_type
    if fault.close_mid_body:
        handler = request.handler
        handler.send_response(response.status)
        handler.send_header("Content-Type", response.content_type)
        handler.send_header("Content-Length", str(len(response.body) * 2 + 10))
        handler.end_headers()
        handler.wfile.write(response.body[: max(1, len(response.body) // 2)])
        handler.wfile.flush()
        handler.close_connection = True
        response.streamed = True
    return response


PICTURE_SIZES = {"vod": (300, 450), "series": (300, 450), "season": (300, 450), "logo": (200, 200),
                 "episode": (480, 270)}
PICTURE_VARIANTS = 48


class Pictures:
    """Panel pictures at their usual sizes. Encoding one takes a while in Python, so a few
    dozen are made once and every address gets one of them: a catalogue of 50,000 posters is
    served at network speed."""

    def __init__(self):
        self.lock = threading.Lock()
        self.encoded = {}

    def _answer(self, kind, name, key, seed):
        size = PICTURE_SIZES.get(kind)
        if size is None or not name.endswith(".png"):
            return Response(404, b"not found", "text/plain")
        with self.lock:
            body = self.encoded.get(key)
            if body is None:
                body = png(seed, *size)
                self.encoded[key] = body
        return Response(200, body, "image/png", headers={"Cache-Control": "max-age=31536000"})

    def picture(self, request, kind, name):
        variant = zlib.crc32(("%s/%s" % (kind, name)).encode("utf-8")) % PICTURE_VARIANTS
        return self._answer(kind, name, (kind, variant), variant * 7919 + len(kind))

    def demo_picture(self, request, kind, name):
        # A demo account has a few thousand pictures at most, a few KB each.
        return self._answer(kind, name, ("demo", kind, name), zlib.crc32(("%s/%s" % (kind, name)).encode("utf-8")))


def register(router, config):
    service = PanelService(config)
    pictures = Pictures()
    router.add("GET", r"/pictures/([a-z]+)/([^/]+)", pictures.picture)
    router.add("GET", r"/pictures/demo/([a-z]+)/([^/]+)", pictures.demo_picture)
    config["panel"] = service
    router.add("GET", r"/_control/panel/hits", service.control_hits)
    router.add("GET", r"/_control/panel/size", service.control_size)
    router.add("POST", r"/_control/panel/fault", service.control_fault)
    router.add("POST", r"/_control/panel/clear", service.control_clear)
    router.add("POST", r"/_control/panel/account", service.control_account)
    router.add("POST", r"/_control/panel/reset-hits", service.control_reset_hits)
    router.add("*", r"(?:/.*)?/player_api\.php", service.handle)

"""M3U playlists.

  GET <anything>/get.php?username=U&password=P[&type=m3u_plus][&output=ts|m3u8]
        the panel account's catalogue as an extended M3U file (live, movies, episodes), the
        address form that users paste as a panel playlist
  GET /m3u/corpus/<path>     a playlist of ../shared/corpus/m3u/ (e.g. iptv-org/de.m3u)
  GET /m3u/generated.m3u?channels=N&movies=N&series=N&seed=N[&crlf=1][&bom=1][&notvg=1][&pictures=demo]
        a generated playlist; series get consecutive "Title S01E02" entries; channel logos are
        TMDB-style pictures and movies and series have none, unless pictures=demo gives them
        all the stand-in's own (see catalogue.standin_picture)
  GET /m3u/demo.m3u          (with --demo) a small generated playlist (--showcase: with pictures)

Stream addresses follow the panel's shapes: <base>/live/<user>/<pass>/<id>.ts,
<base>/movie/<user>/<pass>/<id>.<ext>, <base>/series/<user>/<pass>/<episode id>.<ext>;
generated playlists use the user "m3u" and the password "m3u".
Faults: control.py's path faults (for example {"path": "/m3u/generated.m3u", "close_mid_body": true}).
"""

import os
import random
import urllib.parse

from catalogue import (CHANNEL_BRANDS, CHANNEL_GENRES, COUNTRIES, FOREIGN_TITLES, LIVE_CATEGORY_NAMES,
                       MOVIE_CATEGORY_NAMES, SERIES_CATEGORY_NAMES, Catalogue, AccountOptions, standin_picture)
from router import Response

M3U_TYPE = "audio/x-mpegurl"


def attr(value):
    # A double quote would end the attribute; panels drop it.
    return (value or "").replace('"', "")


def entry(name, logo, group, url, tvg_id=""):
    return '#EXTINF:-1 tvg-id="%s" tvg-name="%s" tvg-logo="%s" group-title="%s",%s\n%s\n' % (
        attr(tvg_id), attr(name), attr(logo), attr(group), name or "", url)


def account_playlist(base, account, output):
    """The M3U form of a generated panel account."""
    catalogue = account.catalogue
    options = account.options
    user = urllib.parse.quote(account.user, safe="")
    password = urllib.parse.quote(account.password, safe="")
    extension = "m3u8" if output == "m3u8" else "ts"
    names = {}
    for kind_name, kind in (("live", 3), ("movie", 1), ("series", 2)):
        ids = catalogue.category_ids(kind)
        labels = catalogue._category_names(kind)
        names[kind_name] = dict(zip(ids, labels))
    lines = ["#EXTM3U\n"]
    for index in range(options.channels):
        item = catalogue.channel(index)
        group = names["live"].get(int(item["category_id"])) if item["category_id"] is not None else ""
        lines.append(entry(item["name"], item["stream_icon"], group,
                           "%s/live/%s/%s/%s.%s" % (base, user, password, item["stream_id"], extension),
                           item["epg_channel_id"]))
    for index in range(options.movies):
        item = catalogue.movie(index)
        group = names["movie"].get(int(item["category_id"])) if item["category_id"] is not None else ""
        lines.append(entry(item["name"], item["stream_icon"], group,
                           "%s/movie/%s/%s/%s.%s" % (base, user, password, item["stream_id"],
                                                     item["container_extension"])))
    for index in range(options.series):
        item = catalogue.series_item(index)
        group = names["series"].get(int(item["category_id"])) if item["category_id"] is not None else ""
        position = 0
        for number, count in catalogue.series_seasons(index):
            for episode in range(1, count + 1):
                episode_id = catalogue.episode_id(index, position)
                position += 1
                name = "%s S%02dE%02d" % (item["title"], number, episode)
                lines.append(entry(name, item["cover"], group,
                                   "%s/series/%s/%s/%d.mp4" % (base, user, password, episode_id)))
    return "".join(lines)


def corpus_playlist(base, account):
    """The M3U form of the corpus account: its channels, movies and series as listed."""
    import json
    lines = ["#EXTM3U\n"]

    def load(name):
        with open(os.path.join(account.corpus, name), "rb") as handle:
            return json.loads(handle.read().decode("utf-8"))

    for item in load("channels.json"):
        lines.append(entry(item.get("name"), item.get("stream_icon"), "Live",
                           "%s/live/corpus/corpus/%s.ts" % (base, item.get("stream_id"))))
    for item in load("movies.json"):
        lines.append(entry(item.get("name"), item.get("stream_icon"), "Movies",
                           "%s/movie/corpus/corpus/%s.%s" % (base, item.get("stream_id"),
                                                             item.get("container_extension", "mp4"))))
    return "".join(lines)


def generated_playlist(base, channels, movies, series, seed, crlf=False, bom=False, notvg=False, pictures=False):
    rng = random.Random(seed)

    def picture(kind, number, otherwise):
        return standin_picture(base, kind, number, demo=True) if pictures else otherwise

    catalogue = Catalogue(AccountOptions("seed=%d" % seed))
    lines = ["#EXTM3U\n"]
    position = 0

    def add(name, logo, group, url):
        nonlocal position
        if notvg:
            lines.append('#EXTINF:-1,%s\n%s\n' % (name, url))
        else:
            lines.append(entry(name, logo, group, url))
        position += 1

    for index in range(channels):
        stream_id = 1 + index
        name = "%s: %s %s" % (rng.choice(COUNTRIES), rng.choice(CHANNEL_BRANDS), rng.choice(CHANNEL_GENRES))
        add(name, picture("logo", stream_id, "%s/t/p/w220_and_h330_face/logo%d.png" % (base, stream_id)),
            rng.choice(LIVE_CATEGORY_NAMES), "%s/live/m3u/m3u/%d.ts" % (base, stream_id))
    for index in range(movies):
        title = catalogue._movie_title(rng) if rng.randrange(10) else rng.choice(FOREIGN_TITLES)
        add("%s (%d)" % (title, rng.randrange(1960, 2025)), picture("vod", 100001 + index, ""),
            rng.choice(MOVIE_CATEGORY_NAMES), "%s/movie/m3u/m3u/%d.mp4" % (base, 100001 + index))
    for index in range(series):
        title = catalogue._series_title(rng)
        group = rng.choice(SERIES_CATEGORY_NAMES)
        cover = picture("series", 5001 + index, "")
        for season in range(1, rng.randrange(2, 4)):
            for episode in range(1, rng.randrange(3, 7)):
                add("%s S%02dE%02d" % (title, season, episode), cover, group,
                    "%s/series/m3u/m3u/%d.mp4" % (base, 3000000 + index * 200 + season * 20 + episode))
    text = "".join(lines)
    if crlf:
        text = text.replace("\n", "\r\n")
    if bom:
        text = "\ufeff" + text
    return text


def add_arguments(parser):
    parser.add_argument_group(
        "M3U playlists",
        "<any folder>/get.php?username=U&password=P&type=m3u_plus (a panel account as M3U), "
        "/m3u/corpus/<path> (../shared/corpus/m3u/), /m3u/generated.m3u?channels=N&movies=N&series=N"
        "&seed=N[&crlf=1][&bom=1][&notvg=1][&pictures=demo], and /m3u/demo.m3u with --demo (with pictures "
        "with --showcase). Faults: control.py's path "
        "faults (POST /_control/fault).")


def int_arg(request, name, default):
    try:
        return max(0, int(request.arg(name, default)))
    except ValueError:
        return default


def register(router, config):
    base = config["base"]
    args = config["args"]
    corpus_root = os.path.join(getattr(args, "corpus", None) or os.path.normpath(
        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "corpus")), "m3u")

    def get_php(request):
        panel = config.get("panel")
        account = panel.accounts.get(request.arg("username", "")) if panel else None
        if account is None or account.password != request.arg("password", ""):
            return Response(401, b"", "text/plain")
        if account.corpus:
            text = corpus_playlist(base, account)
        else:
            text = account_playlist(base, account, request.arg("output", "ts"))
        return Response(200, text.encode("utf-8"), M3U_TYPE)

    def corpus_file(request, relative):
        path = os.path.normpath(os.path.join(corpus_root, urllib.parse.unquote(relative)))
        if not path.startswith(corpus_root + os.sep) or not os.path.isfile(path):
            return Response(404, b"not found", "text/plain")
        with open(path, "rb") as handle:
            return Response(200, handle.read(), M3U_TYPE)

    def generated(request):
        text = generated_playlist(base, int_arg(request, "channels", 20), int_arg(request, "movies", 10),
                                  int_arg(request, "series", 3), int_arg(request, "seed", 1),
                                  crlf=request.arg("crlf") == "1", bom=request.arg("bom") == "1",
                                  notvg=request.arg("notvg") == "1", pictures=request.arg("pictures") == "demo")
        return Response(200, text.encode("utf-8"), M3U_TYPE)

    showcase = getattr(args, "showcase", False)

    def demo(request):
        return Response(200, generated_playlist(base, 60, 40, 8, 3, pictures=showcase).encode("utf-8"), M3U_TYPE)

    router.add("GET", r"(?:/.*)?/get\.php", get_php)
    router.add("GET", r"/m3u/corpus/(.+)", corpus_file)
    router.add("GET", r"/m3u/generated\.m3u", generated)
    if getattr(args, "demo", False):
        router.add("GET", r"/m3u/demo\.m3u", demo)

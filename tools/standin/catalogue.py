"""Generated panel catalogues: categories, movies, series, live channels, details and guides.

Everything is a pure function of the account's options (sizes, seed, quirks), so two stand-ins
started with the same options serve byte-identical replies, and a detail request for an id
gives the same movie the list showed. Items are generated one by one from their own seeded
random source; only the encoded list replies are kept (a big account's lists are about
35 MB of JSON).

The replies look like those of common panel software: PHP-style JSON (compact, "/" escaped
as "\\/", non-ASCII escaped as \\uXXXX), stream and series ids as numbers, category ids as
text, "added" as epoch seconds in text, guide titles and descriptions base64-encoded.

Account options: comma-separated items, for example
    movies=50000,series=10000,channels=20000,seed=7,ids=mixed,added-empty,tz=Europe/Berlin

    movies=N channels=N series=N   catalogue sizes (defaults 40 / 30 / 12)
    categories=N                    categories per kind (default 12)
    seed=N                          random seed (default 1)
    ids=number|text|mixed           stream/series/category ids as JSON numbers, texts, or
                                    alternating per item (default number; category ids are
                                    always text with "number", as real panels send them)
    tz=ZONE                         the panel's time zone for "time_now" and guide times
                                    (default UTC)
    skew=SECONDS                    the panel's clock runs this far ahead of this machine's
    exp=TEXT|null                   "exp_date" of the login reply (default: a year ahead;
                                    real panels also send "0", negative numbers or null)
    archive=N                       every N-th channel has catch-up (default 3; 0 = none)
    pictures=remote|standin|demo    where posters, covers and logos point: addresses of a
                                    panel's picture host that resolves nowhere (default), or
                                    the stand-in's own /pictures/<kind>/<id>.png; "demo" also
                                    points season covers and episode pictures there and leaves
                                    about one picture in ten out or broken (see
                                    standin_picture), so that placeholders are seen too
    vod=file|hls                    container of movies and episodes: as generated (mp4, mkv,
                                    avi; default), or "m3u8" for all, which the stand-in's
                                    media serve as VOD playlists (as long as --vod-seconds)
Real-panel quirks (flags):
    added-empty     every third item has "added": ""
    empty-objects   [] where an object was expected (details "info", "movie_data",
                    a series without seasons, some items' "category_ids")
    episodes-array  "episodes" of series details as an array of arrays, not an object
    video-array     "info.video" / "info.audio" of details as [] instead of objects
    nulls           JSON null for some optional fields (icons, ratings, tmdb, trailer,
                    category ids, names)
    text-html       every JSON reply is declared as "text/html; charset=UTF-8"
    separators      every 25th channel is a separator row like "##### SPORTS #####"
    epg-malformed   the guide holds one entry without "description" and one whose "start"
                    is not a date text
    adult-first     the adult category ("For Adults (XXX)") is the first category of every
                    kind, not the last, and the first live channel (stream 1, with catch-up
                    unless archive=0) belongs to it
"""

import base64
import datetime
import json
import random
import threading
import zlib
import zoneinfo

# --- word lists -------------------------------------------------------------------------

ADJECTIVES = [
    "Silent", "Broken", "Golden", "Hidden", "Last", "Crimson", "Frozen", "Lost", "Midnight",
    "Wild", "Quiet", "Burning", "Distant", "Secret", "Electric", "Hollow", "Iron", "Northern",
    "Pale", "Restless", "Savage", "Shattered", "Endless", "Fallen", "Bright", "Dark", "Little",
    "Final", "Sweet", "Bitter", "Eternal", "Forgotten", "Glass", "Velvet", "Wicked", "Blue",
    "Scarlet", "Silver", "Brave", "Lonely", "Perfect", "Strange", "Deadly", "Gentle", "Rising",
]
NOUNS = [
    "River", "Kingdom", "Garden", "Harbor", "Mountain", "Storm", "Shadow", "Summer", "Winter",
    "Empire", "Road", "Promise", "Signal", "Horizon", "Frontier", "Letter", "Island", "Station",
    "Witness", "Voyage", "Circle", "Mirror", "Hunter", "Legacy", "Orchard", "Tide", "Engine",
    "Lantern", "Border", "Echo", "Heart", "Crown", "Valley", "Canyon", "Desert", "Ocean",
    "Market", "Festival", "Cathedral", "Lighthouse", "Passenger", "Stranger", "Detective",
    "Soldier", "Dancer", "Thief", "Doctor", "Teacher", "Pilot", "Witch", "Giant", "Wolf",
]
FIRST_NAMES = [
    "Anna", "Marco", "Lena", "Tom", "Sofia", "Jack", "Mila", "Omar", "Clara", "Ivan", "Nora",
    "Felix", "Yara", "Hugo", "Elif", "Ravi", "Maya", "Lucas", "Ines", "Theo", "Aiko", "Pablo",
]
LAST_NAMES = [
    "Berg", "Costa", "Novak", "Walsh", "Moreau", "Okafor", "Lindqvist", "Sato", "Romano",
    "Fischer", "Haddad", "Kowalski", "Duarte", "Brennan", "Petrov", "Yilmaz", "Nakamura",
]
PLACES = ["Riverside", "Oakmont", "Harbor City", "Westbrook", "Pine Hollow", "Saltmarsh",
          "Redcliff", "Northgate", "Silverlake", "Ashford", "Brightwater", "Elmstead"]
# Titles that real catalogues carry in other scripts and with accents.
FOREIGN_TITLES = [
    "Amélie à Montmartre", "Der schwarze Wald", "Ночной поезд", "東京の夜", "El último verano",
    "Çay bahçesi", "La città proibita", "Święta noc", "Η τελευταία παράσταση", "Kärlek och krig",
    "Les Misérables de la Côte", "São Paulo em chamas", "Смерть шпионам", "ليلة في القاهرة",
    "사랑의 불시착", "Ο δρόμος", "Zwölf Stühle", "Príncipe de Asturias", "Ça va bien aller",
]
GENRES = ["Action", "Comedy", "Drama", "Thriller", "Horror", "Romance", "Sci-Fi", "Fantasy",
          "Documentary", "Animation", "Crime", "Family", "Adventure", "Mystery", "War", "Western"]
MOVIE_CATEGORY_NAMES = [
    "VOD | Action", "VOD | Comedy", "VOD | Drama", "VOD | Thriller", "VOD | Horror",
    "VOD | Kids", "VOD | Documentary", "VOD | Sci-Fi", "VOD | Romance", "EN | New Releases",
    "DE | Filme", "FR | Films", "ES | Películas", "TR | Filmler", "4K | Ultra HD",
    "VOD | Classics", "VOD | Animation", "VOD | Crime", "AR | أفلام", "VOD | Western",
]
SERIES_CATEGORY_NAMES = [
    "SERIES | Drama", "SERIES | Comedy", "SERIES | Crime", "SERIES | Kids", "SERIES | Documentary",
    "SERIES | Sci-Fi", "EN | TV Shows", "DE | Serien", "FR | Séries", "ES | Series",
    "TR | Diziler", "SERIES | Anime", "SERIES | Reality", "SERIES | Mini-Series",
]
LIVE_CATEGORY_NAMES = [
    "UK | General", "UK | Sports", "UK | News", "US | Entertainment", "US | Sports",
    "DE | Allgemein", "FR | Généraliste", "ES | Deportes", "IT | Intrattenimento",
    "TR | Ulusal", "AR | MBC", "Kids", "Music", "Documentary", "PPV | Events", "Radio",
    "PT | Generalistas", "NL | Algemeen", "PL | Ogólne", "IN | Hindi",
]
ADULT_CATEGORY_NAME = "For Adults (XXX)"
CHANNEL_BRANDS = ["Northline", "Bluewave", "Crest", "Meridian", "Aurora", "Pulse", "Vista",
                  "Summit", "Harbor", "Nova", "Zenith", "Orbit", "Atlas", "Beacon", "Cedar"]
CHANNEL_GENRES = ["News", "Sport", "Movies", "Kids", "Music", "Cinema", "Docs", "Life",
                  "Action", "Comedy", "Family", "Nature", "History", "Travel", "Food"]
COUNTRIES = ["UK", "US", "DE", "FR", "ES", "IT", "TR", "NL", "PL", "PT", "AR", "IN"]
QUALITIES = ["", " HD", " FHD", " 4K", " SD", " HEVC"]
MOVIE_EXTENSIONS = ["mp4", "mp4", "mp4", "mkv", "mkv", "avi"]

KIND_MOVIE, KIND_SERIES, KIND_LIVE, KIND_EPISODE, KIND_EPG = 1, 2, 3, 4, 5

MOVIE_ID_BASE = 100001
SERIES_ID_BASE = 5001
CHANNEL_ID_BASE = 1
EPISODE_ID_BASE = 3000000
EPISODES_PER_SERIES_SLOT = 200
# A fixed "now" keeps generated dates stable; the guide uses the real clock.
EPOCH_ANCHOR = 1735689600  # 2025-01-01 00:00:00 UTC


def php_json(value):
    """JSON as PHP's json_encode writes it: compact, "/" escaped, non-ASCII as \\uXXXX."""
    text = json.dumps(value, ensure_ascii=True, separators=(",", ":"))
    # "/" occurs only inside strings (no key holds one), so this escapes exactly those.
    return text.replace("/", "\\/").encode("ascii")


def standin_picture(base, kind, name, demo=False):
    """The address of the stand-in's own picture of `kind` (vod, series, logo, season, episode).
    The demo's pictures are each one of their own (/pictures/demo/...); about one in twenty is
    left out ("") and one in twenty points at an address that answers 404, chosen by the name,
    so that the placeholders of both cases are seen beside them."""
    if not demo:
        return "%s/pictures/%s/%s.png" % (base, kind, name)
    slot = zlib.crc32(("%s/%s" % (kind, name)).encode("utf-8")) % 20
    if slot == 0:
        return ""
    if slot == 1:
        return "%s/pictures/broken/%s-%s.png" % (base, kind, name)
    return "%s/pictures/demo/%s/%s.png" % (base, kind, name)


def b64(text):
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


class AccountOptions:
    FLAGS = {"added-empty", "empty-objects", "episodes-array", "video-array", "nulls",
             "text-html", "separators", "epg-malformed", "adult-first"}

    def __init__(self, text=""):
        self.movies = 40
        self.series = 12
        self.channels = 30
        self.categories = 12
        self.seed = 1
        self.ids = "number"
        self.tz = "UTC"
        self.skew = 0
        self.exp = None  # default: a year ahead of now
        self.exp_null = False
        self.archive = 3
        self.pictures = "remote"
        self.vod = "file"
        self.flags = set()
        for item in filter(None, (part.strip() for part in (text or "").split(","))):
            if "=" in item:
                key, value = item.split("=", 1)
                self.set(key.strip(), value.strip())
            elif item in self.FLAGS:
                self.flags.add(item)
            else:
                raise ValueError("unknown account option %r" % item)
        zoneinfo.ZoneInfo(self.tz)  # fail early on a bad zone name

    def set(self, key, value):
        if key in ("movies", "series", "channels", "categories", "seed", "skew", "archive"):
            setattr(self, key, int(value))
        elif key == "ids":
            if value not in ("number", "text", "mixed"):
                raise ValueError("ids must be number, text or mixed")
            self.ids = value
        elif key == "tz":
            self.tz = value
        elif key == "pictures":
            if value not in ("remote", "standin", "demo"):
                raise ValueError("pictures must be remote, standin or demo")
            self.pictures = value
        elif key == "vod":
            if value not in ("file", "hls"):
                raise ValueError("vod must be file or hls")
            self.vod = value
        elif key == "exp":
            if value == "null":
                self.exp_null = True
            else:
                self.exp = value
        else:
            raise ValueError("unknown account option %r" % key)

    def has(self, flag):
        return flag in self.flags


class Catalogue:
    """One account's generated catalogue. Thread-safe: replies are built once and cached."""

    def __init__(self, options, base=None):
        self.options = options
        self.base = base or "http://127.0.0.1"
        self.zone = zoneinfo.ZoneInfo(options.tz)
        self._cache = {}
        self._lock = threading.Lock()

    # --- helpers ---------------------------------------------------------------------------

    def _rng(self, kind, index):
        return random.Random((self.options.seed * 1000003 + kind) * 2000003 + index)

    def _id(self, value, index):
        """An id as the account sends it: number, text, or alternating."""
        mode = self.options.ids
        if mode == "text" or (mode == "mixed" and index % 2 == 1):
            return str(value)
        return value

    def _container(self, generated):
        # Drawn either way, so the rest of the item stays the same with vod=hls.
        return "m3u8" if self.options.vod == "hls" else generated

    def _category_id(self, value, index):
        # Real panels send category ids as text; "mixed" also sends some as numbers.
        if self.options.ids == "mixed" and index % 2 == 0:
            return value
        return str(value)

    def _picture(self, kind, name, remote, demo_only=False):
        """A picture address: the panel's picture host, or the stand-in's own pictures
        (`demo_only`: only for the demo's pictures)."""
        pictures = self.options.pictures
        if pictures == "demo" or (pictures == "standin" and not demo_only):
            return standin_picture(self.base, kind, name, pictures == "demo")
        return remote

    def _maybe_null(self, rng, value, share=7):
        if self.options.has("nulls") and rng.randrange(share) == 0:
            return None
        return value

    def _added(self, rng, index):
        if self.options.has("added-empty") and index % 3 == 0:
            return ""
        return str(EPOCH_ANCHOR - rng.randrange(0, 3 * 365 * 86400))

    def _category_names(self, kind):
        names = {KIND_MOVIE: MOVIE_CATEGORY_NAMES, KIND_SERIES: SERIES_CATEGORY_NAMES,
                 KIND_LIVE: LIVE_CATEGORY_NAMES}[kind]
        count = max(0, self.options.categories)
        out = [names[i % len(names)] + ("" if i < len(names) else " %d" % (i // len(names) + 1))
               for i in range(count)]
        if self.options.has("adult-first") and count >= 1:
            out[0] = ADULT_CATEGORY_NAME
        elif count >= 4:
            out[-1] = ADULT_CATEGORY_NAME
        return out

    def category_ids(self, kind):
        offset = {KIND_MOVIE: 100, KIND_SERIES: 200, KIND_LIVE: 0}[kind]
        return [offset + i + 1 for i in range(max(0, self.options.categories))]

    def _pick_category(self, kind, rng):
        ids = self.category_ids(kind)
        return ids[rng.randrange(len(ids))] if ids else None

    @staticmethod
    def _movie_title(rng):
        pattern = rng.randrange(12)
        adjective, noun = rng.choice(ADJECTIVES), rng.choice(NOUNS)
        if pattern == 0:
            return rng.choice(FOREIGN_TITLES)
        if pattern < 4:
            return "The %s %s" % (adjective, noun)
        if pattern < 6:
            return "%s of the %s" % (noun, rng.choice(NOUNS))
        if pattern < 8:
            return "%s's %s" % (rng.choice(FIRST_NAMES), noun)
        if pattern < 10:
            return "%s %s %d" % (adjective, noun, rng.randrange(2, 5))
        return "%s %s" % (adjective, noun)

    @staticmethod
    def _series_title(rng):
        pattern = rng.randrange(8)
        if pattern == 0:
            return rng.choice(FOREIGN_TITLES)
        if pattern < 3:
            return "%s %ss" % (rng.choice(PLACES), rng.choice(NOUNS))
        if pattern < 5:
            return "The %s Files" % rng.choice(NOUNS)
        if pattern < 7:
            return "%s %s" % (rng.choice(ADJECTIVES), rng.choice(NOUNS))
        return "%s & %s" % (rng.choice(FIRST_NAMES), rng.choice(FIRST_NAMES))

    @staticmethod
    def _people(rng, count):
        return ", ".join("%s %s" % (rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES)) for _ in range(count))

    # --- categories ------------------------------------------------------------------------

    def categories(self, kind):
        ids = self.category_ids(kind)
        names = self._category_names(kind)
        out = []
        for index, (cid, name) in enumerate(zip(ids, names)):
            rng = self._rng(kind * 10, index)
            out.append({
                "category_id": self._category_id(cid, index),
                "category_name": self._maybe_null(rng, name, share=11),
                "parent_id": 0,
            })
        return out

    # --- movies ----------------------------------------------------------------------------

    def movie(self, index):
        rng = self._rng(KIND_MOVIE, index)
        stream_id = MOVIE_ID_BASE + index
        title = self._movie_title(rng)
        year = rng.randrange(1960, 2025)
        rating = round(rng.uniform(3.0, 9.5), 1)
        category = self._pick_category(KIND_MOVIE, rng)
        tmdb = "" if rng.randrange(5) == 0 else str(550 if index == 0 else 10000 + rng.randrange(900000))
        item = {
            "num": index + 1,
            "name": self._maybe_null(rng, "%s (%d)" % (title, year), share=50),
            "title": title,
            "year": str(year),
            "stream_type": "movie",
            "stream_id": self._id(stream_id, index),
            "stream_icon": self._maybe_null(rng, self._picture("vod", stream_id, "https://img.example-panel.test/vod/%d.jpg" % stream_id)),
            "rating": self._maybe_null(rng, rating if rng.randrange(3) else str(rating)),
            "rating_5based": round(rating / 2, 1),
            "added": self._added(rng, index),
            "is_adult": 0,
            "category_id": self._maybe_null(rng, self._category_id(category, index) if category else None),
            "category_ids": [] if self.options.has("empty-objects") and index % 5 == 0 else ([category] if category else []),
            "container_extension": self._container(rng.choice(MOVIE_EXTENSIONS)),
            "custom_sid": "",
            "direct_source": "",
            "tmdb": self._maybe_null(rng, tmdb),
            "trailer": self._maybe_null(rng, "" if rng.randrange(3) == 0 else "yt%08x" % rng.getrandbits(32)),
        }
        return item

    def movie_index(self, movie_id):
        index = int(movie_id) - MOVIE_ID_BASE
        return index if 0 <= index < self.options.movies else None

    def vod_info(self, movie_id):
        index = self.movie_index(movie_id)
        if index is None:
            return []  # what panels send for an unknown id
        item = self.movie(index)
        rng = self._rng(KIND_MOVIE + 100, index)
        duration = rng.randrange(75 * 60, 170 * 60)
        empty = self.options.has("empty-objects") and index % 4 == 1
        video = [] if self.options.has("video-array") else {
            "index": 0, "codec_name": rng.choice(["h264", "hevc"]), "width": 1920, "height": 1080,
            "display_aspect_ratio": "16:9", "pix_fmt": "yuv420p", "avg_frame_rate": "24000/1001",
        }
        audio = [] if self.options.has("video-array") else {
            "index": 1, "codec_name": rng.choice(["aac", "ac3", "eac3"]), "channels": 2,
            "sample_rate": "48000", "tags": {"language": rng.choice(["eng", "deu", "fra", "spa"])},
        }
        release = "%s-%02d-%02d" % (item["name"][-5:-1] if item["name"] else "2020",
                                    rng.randrange(1, 13), rng.randrange(1, 29))
        info = [] if empty else {
            "kinopoisk_url": "",
            "tmdb_id": item["tmdb"],
            "name": item["name"],
            "o_name": item["name"],
            "cover_big": item["stream_icon"],
            "movie_image": item["stream_icon"],
            # Real panels send the date twice; the players read "releasedate".
            "release_date": release,
            "releasedate": release,
            "episode_run_time": duration // 60,
            "youtube_trailer": item["trailer"],
            "director": self._people(rng, 1),
            "actors": self._people(rng, 4),
            "cast": self._people(rng, 4),
            "description": "A story of %s and %s." % (rng.choice(NOUNS).lower(), rng.choice(NOUNS).lower()),
            "plot": "When a %s finds a %s, nothing in %s stays the same." % (
                rng.choice(NOUNS).lower(), rng.choice(NOUNS).lower(), rng.choice(PLACES)),
            "age": rng.choice(["", "12+", "16+", "18+"]),
            "country": rng.choice(["United States", "Germany", "France", "Spain", "Turkey"]),
            "genre": ", ".join(rng.sample(GENRES, 2)),
            "backdrop_path": ["https://img.example-panel.test/backdrop/%d.jpg" % int(movie_id)],
            "duration_secs": duration,
            "duration": "%02d:%02d:%02d" % (duration // 3600, duration // 60 % 60, duration % 60),
            "video": video,
            "audio": audio,
            "bitrate": rng.randrange(1500, 9000),
            "rating": item["rating"],
            "subtitles": rng.sample(["English", "Spanish", "French", "German", "Arabic"], 2),
        }
        movie_data = [] if empty else {
            "stream_id": item["stream_id"],
            "name": item["name"],
            "added": item["added"],
            "category_id": item["category_id"],
            "category_ids": item["category_ids"],
            "container_extension": item["container_extension"],
            "custom_sid": "",
            "direct_source": "",
        }
        return {"info": info, "movie_data": movie_data}

    # --- series ----------------------------------------------------------------------------

    def series_item(self, index):
        rng = self._rng(KIND_SERIES, index)
        series_id = SERIES_ID_BASE + index
        title = self._series_title(rng)
        year = rng.randrange(1990, 2025)
        rating = round(rng.uniform(4.0, 9.5), 1)
        category = self._pick_category(KIND_SERIES, rng)
        return {
            "num": index + 1,
            "name": self._maybe_null(rng, "%s (%d)" % (title, year), share=50),
            "title": title,
            "year": str(year),
            "stream_type": "series",
            "series_id": self._id(series_id, index),
            "cover": self._maybe_null(rng, self._picture("series", series_id, "https://img.example-panel.test/series/%d.jpg" % series_id)),
            "plot": "In %s, a %s and a %s cross paths." % (rng.choice(PLACES), rng.choice(NOUNS).lower(),
                                                         rng.choice(NOUNS).lower()),
            "cast": self._people(rng, 3),
            "director": "",
            "genre": ", ".join(rng.sample(GENRES, 2)),
            "release_date": "%d-%02d-%02d" % (year, rng.randrange(1, 13), rng.randrange(1, 29)),
            "last_modified": self._added(rng, index),
            "rating": self._maybe_null(rng, str(rating) if rng.randrange(2) else rating),
            "rating_5based": round(rating / 2, 1),
            "backdrop_path": ["https://img.example-panel.test/series/%d-bg.jpg" % series_id],
            "youtube_trailer": self._maybe_null(rng, "" if rng.randrange(3) == 0 else "yt%08x" % rng.getrandbits(32)),
            "tmdb": self._maybe_null(rng, "" if rng.randrange(4) == 0 else str(1000 + rng.randrange(200000))),
            "episode_run_time": str(rng.randrange(20, 70)),
            "category_id": self._maybe_null(rng, self._category_id(category, index) if category else None),
            "category_ids": [category] if category else [],
        }

    def series_index(self, series_id):
        index = int(series_id) - SERIES_ID_BASE
        return index if 0 <= index < self.options.series else None

    def series_seasons(self, index):
        """[(season number, episode count)] of a series."""
        rng = self._rng(KIND_SERIES + 100, index)
        first = 0 if rng.randrange(6) == 0 else 1  # some series have "Specials" as season 0
        count = rng.randrange(1, 5)
        return [(first + n, rng.randrange(3, 13)) for n in range(count)]

    def episode_id(self, series_index, position):
        return EPISODE_ID_BASE + series_index * EPISODES_PER_SERIES_SLOT + position

    def series_info(self, series_id):
        index = self.series_index(series_id)
        if index is None:
            return []
        item = self.series_item(index)
        title = item["title"]
        empty = self.options.has("empty-objects") and index % 4 == 1
        seasons = []
        episodes = {}
        position = 0
        for number, count in self.series_seasons(index):
            season = "%d-s%d" % (SERIES_ID_BASE + index, number)
            seasons.append({
                "air_date": "%s-01-01" % item["year"],
                "episode_count": count,
                "id": 400000 + index * 10 + number,
                "name": "Specials" if number == 0 else "Season %d" % number,
                "overview": "",
                "season_number": number,
                "vote_average": 0,
                "cover": self._picture("season", season, "https://img.example-panel.test/series/%s.jpg" % season, True),
                "cover_big": self._picture("season", season, "https://img.example-panel.test/series/%s-big.jpg" % season, True),
            })
            rng = self._rng(KIND_EPISODE, index * 100 + number)
            listed = []
            for episode in range(1, count + 1):
                position = min(position, EPISODES_PER_SERIES_SLOT - 1)
                episode_id = self.episode_id(index, position)
                position += 1
                duration = rng.randrange(20 * 60, 65 * 60)
                listed.append({
                    "id": str(episode_id),
                    "episode_num": episode if self.options.ids != "text" else str(episode),
                    "title": "%s - S%02dE%02d - %s" % (title, number, episode, rng.choice(NOUNS)),
                    "container_extension": self._container(rng.choice(["mp4", "mkv"])),
                    "info": [] if self.options.has("video-array") and episode % 2 == 0 else {
                        "tmdb_id": 5000000 + episode_id % 1000000,
                        "release_date": "%s-%02d-%02d" % (item["year"], rng.randrange(1, 13), rng.randrange(1, 29)),
                        "plot": "The %s returns to %s." % (rng.choice(NOUNS).lower(), rng.choice(PLACES)),
                        "duration_secs": duration,
                        "duration": "%02d:%02d:%02d" % (duration // 3600, duration // 60 % 60, duration % 60),
                        "movie_image": self._picture("episode", episode_id,
                                                     "https://img.example-panel.test/episode/%d.jpg" % episode_id, True),
                        "video": [] if self.options.has("video-array") else {"codec_name": "h264", "width": 1280, "height": 720},
                        "bitrate": rng.randrange(1000, 6000),
                        "rating": round(rng.uniform(5, 10), 1),
                        "season": number,
                    },
                    "subtitles": [],
                    "custom_sid": "",
                    "added": self._added(rng, episode),
                    "season": number,
                    "direct_source": "",
                })
            episodes[str(number)] = listed
        info = [] if empty else {
            "name": item["name"], "title": title, "year": item["year"], "cover": item["cover"],
            "plot": item["plot"], "cast": item["cast"], "director": "", "genre": item["genre"],
            "release_date": item["release_date"], "releaseDate": item["release_date"],
            "last_modified": item["last_modified"], "rating": item["rating"],
            "rating_5based": item["rating_5based"], "backdrop_path": item["backdrop_path"],
            "youtube_trailer": item["youtube_trailer"], "tmdb": item["tmdb"],
            "episode_run_time": item["episode_run_time"], "category_id": item["category_id"],
            "category_ids": item["category_ids"],
        }
        if empty:
            seasons = []
        if self.options.has("episodes-array"):
            episode_value = [episodes[key] for key in episodes]
        else:
            episode_value = episodes
        return {"seasons": seasons, "info": info, "episodes": episode_value}

    # --- live channels ---------------------------------------------------------------------

    def channel(self, index):
        rng = self._rng(KIND_LIVE, index)
        stream_id = CHANNEL_ID_BASE + index
        category = self._pick_category(KIND_LIVE, rng)
        if self.options.has("adult-first") and index == 0 and category is not None:
            category = self.category_ids(KIND_LIVE)[0]
        if self.options.has("separators") and index % 25 == 0:
            name = "##### %s #####" % rng.choice(CHANNEL_GENRES).upper()
        else:
            name = "%s: %s %s%s%s" % (rng.choice(COUNTRIES), rng.choice(CHANNEL_BRANDS), rng.choice(CHANNEL_GENRES),
                                       " %d" % rng.randrange(1, 6) if rng.randrange(3) == 0 else "",
                                       rng.choice(QUALITIES))
        archived = self.options.archive > 0 and index % self.options.archive == 0
        return {
            "num": index + 1,
            "name": self._maybe_null(rng, name, share=50),
            "stream_type": "live",
            "stream_id": self._id(stream_id, index),
            "stream_icon": self._maybe_null(rng, self._picture("logo", stream_id, "https://img.example-panel.test/logo/%d.png" % stream_id)),
            "epg_channel_id": "ch%d.example" % stream_id,
            "added": self._added(rng, index),
            "custom_sid": "",
            "tv_archive": 1 if archived else 0,
            "direct_source": "",
            "tv_archive_duration": 3 if archived else 0,
            "category_id": self._maybe_null(rng, self._category_id(category, index) if category else None),
            "category_ids": [category] if category else [],
            "thumbnail": "",
        }

    def channel_index(self, stream_id):
        index = int(stream_id) - CHANNEL_ID_BASE
        return index if 0 <= index < self.options.channels else None

    # --- programme guide -------------------------------------------------------------------

    def panel_now(self, now):
        """The panel's own clock (this machine's plus the account's skew)."""
        return int(now) + self.options.skew

    def local_text(self, epoch):
        return datetime.datetime.fromtimestamp(epoch, self.zone).strftime("%Y-%m-%d %H:%M:%S")

    def guide(self, stream_id, now):
        """get_simple_data_table: three days back to one day ahead, in the panel's zone."""
        try:
            index = self.channel_index(stream_id)
        except ValueError:
            index = None
        if index is None:
            return {"epg_listings": []}
        now = self.panel_now(now)
        archived = self.options.archive > 0 and index % self.options.archive == 0
        today = datetime.datetime.fromtimestamp(now, self.zone).date()
        listings = []
        for offset in range(-3, 2):
            day = today + datetime.timedelta(days=offset)
            start = int(datetime.datetime(day.year, day.month, day.day, tzinfo=self.zone).timestamp())
            following = day + datetime.timedelta(days=1)
            end_of_day = int(datetime.datetime(following.year, following.month, following.day,
                                               tzinfo=self.zone).timestamp())
            rng = self._rng(KIND_EPG, (index * 100000) + day.toordinal() % 100000)
            while start < end_of_day:
                stop = min(end_of_day, start + rng.choice([30, 45, 60, 60, 90, 120]) * 60)
                title = "%s %s" % (rng.choice(ADJECTIVES), rng.choice(NOUNS))
                listings.append({
                    "id": str(20000000 + index * 1000 + len(listings)),
                    "epg_id": str(index + 1),
                    "title": b64(title),
                    "lang": "en",
                    "start": self.local_text(start),
                    "end": self.local_text(stop),
                    "description": b64("%s: a programme about the %s." % (title, rng.choice(NOUNS).lower())),
                    "channel_id": "ch%d.example" % (CHANNEL_ID_BASE + index),
                    "start_timestamp": str(start),
                    "stop_timestamp": str(stop),
                    "now_playing": 1 if start <= now < stop else 0,
                    "has_archive": 1 if archived and stop <= now and start >= now - 3 * 86400 else 0,
                })
                start = stop
        if self.options.has("epg-malformed") and len(listings) > 3:
            del listings[1]["description"]
            listings[2]["start"] = "not a time"
        return {"epg_listings": listings}

    # --- whole replies ---------------------------------------------------------------------

    def list_reply(self, action):
        """Encoded list replies, built once per account."""
        with self._lock:
            cached = self._cache.get(action)
            if cached is not None:
                return cached
            if action == "get_vod_categories":
                value = self.categories(KIND_MOVIE)
            elif action == "get_series_categories":
                value = self.categories(KIND_SERIES)
            elif action == "get_live_categories":
                value = self.categories(KIND_LIVE)
            elif action == "get_vod_streams":
                value = [self.movie(i) for i in range(self.options.movies)]
            elif action == "get_series":
                value = [self.series_item(i) for i in range(self.options.series)]
            elif action == "get_live_streams":
                value = [self.channel(i) for i in range(self.options.channels)]
            else:
                raise KeyError(action)
            body = php_json(value)
            self._cache[action] = body
            return body

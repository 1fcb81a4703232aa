"""TMDB web API, version 3: the two credit routes the player uses, and pictures.

  GET /3/movie/<id>/credits?api_key=K&language=en-US
        movie 550 answers with the real reply in ../shared/corpus/tmdb/movie-credits.json;
        other numeric ids get a generated cast (5-20 people); ids from 900000000 on, and
        anything that is not a number, are unknown (404, TMDB's error object)
  GET /3/person/<id>/movie_credits?api_key=K&language=en-US
        a generated list of the person's movies ("cast") and an empty "crew"
  GET /t/p/<size>/<name>   a small PNG picture (the same name always gives the same picture)

The API key must be the one given with --tmdb-key, else TMDB_KEY of the --env file; when
neither is set any non-empty key is accepted (with --demo, also none). A wrong or missing key gives TMDB's 401 object.
Faults: control.py's path faults, e.g. {"path": "/3/movie/.*", "status": 500}.
"""

import json
import os
import random
import struct
import zlib

from catalogue import ADJECTIVES, FIRST_NAMES, FOREIGN_TITLES, LAST_NAMES, NOUNS, PLACES
from router import Response

HERE = os.path.dirname(os.path.abspath(__file__))
UNKNOWN_FROM = 900000000


def add_arguments(parser):
    group = parser.add_argument_group(
        "TMDB",
        "/3/movie/<id>/credits and /3/person/<id>/movie_credits (api_key and language=en-US), "
        "pictures under /t/p/<size>/<name>; movie 550 answers with the corpus reply.")
    group.add_argument("--tmdb-key", default=None,
                       help="API key the TMDB routes accept (default: TMDB_KEY of --env; if empty, any key)")


def tmdb_error(status, code, message):
    return Response.json({"status_code": code, "status_message": message, "success": False}, status=status)


def png(seed, width=44, height=66):
    """A small valid PNG: a vertical two-colour gradient chosen by the seed."""
    rng = random.Random(seed)
    top = [rng.randrange(256) for _ in range(3)]
    bottom = [rng.randrange(256) for _ in range(3)]
    rows = []
    for y in range(height):
        mix = y / max(1, height - 1)
        pixel = bytes(int(t + (b - t) * mix) for t, b in zip(top, bottom))
        rows.append(b"\x00" + pixel * width)
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def generated_cast(movie_id):
    rng = random.Random(movie_id * 7919 + 1)
    cast = []
    for order in range(rng.randrange(5, 21)):
        person = 1000 + rng.randrange(5000000)
        name = "%s %s" % (rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES))
        cast.append({
            "adult": False, "gender": rng.choice([0, 1, 2]), "id": person,
            "known_for_department": "Acting", "name": name, "original_name": name,
            "popularity": round(rng.uniform(0.5, 60), 3),
            # Some people have no picture; TMDB sends null then.
            "profile_path": None if rng.randrange(6) == 0 else "/p%07x.jpg" % rng.getrandbits(28),
            "cast_id": order + 3, "character": "%s %s" % (rng.choice(ADJECTIVES), rng.choice(NOUNS)),
            "credit_id": "%024x" % rng.getrandbits(96), "order": order,
        })
    return {"id": movie_id, "cast": cast, "crew": []}


def generated_movie_credits(person_id):
    rng = random.Random(person_id * 104729 + 3)
    movies = []
    for _ in range(rng.randrange(1, 16)):
        title = rng.choice(FOREIGN_TITLES) if rng.randrange(8) == 0 else "The %s %s" % (
            rng.choice(ADJECTIVES), rng.choice(NOUNS))
        movies.append({
            "adult": False, "backdrop_path": None, "genre_ids": [18],
            "id": 1000 + rng.randrange(900000), "original_language": "en", "original_title": title,
            "overview": "A %s in %s." % (rng.choice(NOUNS).lower(), rng.choice(PLACES)),
            "popularity": round(rng.uniform(0.5, 60), 3),
            "poster_path": None if rng.randrange(5) == 0 else "/m%07x.jpg" % rng.getrandbits(28),
            "release_date": "" if rng.randrange(10) == 0 else "%d-%02d-%02d" % (
                rng.randrange(1970, 2025), rng.randrange(1, 13), rng.randrange(1, 29)),
            "title": title, "video": False,
            # Whole and fractional averages both occur; 0 when nobody voted.
            "vote_average": rng.choice([0, 6, 7, round(rng.uniform(4, 9), 1), round(rng.uniform(4, 9), 3)]),
            "vote_count": rng.randrange(0, 20000), "character": rng.choice(NOUNS),
            "credit_id": "%024x" % rng.getrandbits(96), "order": rng.randrange(20),
        })
    return {"cast": movies, "crew": [], "id": person_id}


def register(router, config):
    args = config["args"]
    key = getattr(args, "tmdb_key", None)
    if key is None:
        key = config.get("env", {}).get("TMDB_KEY", "")
    corpus = getattr(args, "corpus", None) or os.path.normpath(os.path.join(HERE, "..", "..", "..", "shared", "corpus"))
    corpus_credits = os.path.join(corpus, "tmdb", "movie-credits.json")

    demo = getattr(args, "demo", False)

    def key_ok(request):
        given = request.arg("api_key", "")
        if not key:
            # Without a configured key the demo run takes any, even none (a build's .env
            # usually has no TMDB key); otherwise a key must be sent.
            return demo or bool(given)
        return given == key

    def unauthorised():
        return tmdb_error(401, 7, "Invalid API key: You must be granted a valid key.")

    def not_found():
        return tmdb_error(404, 34, "The resource you requested could not be found.")

    def movie_credits(request, movie_id):
        if not key_ok(request):
            return unauthorised()
        if not movie_id.isdigit() or int(movie_id) >= UNKNOWN_FROM:
            return not_found()
        if int(movie_id) == 550 and os.path.isfile(corpus_credits):
            with open(corpus_credits, "rb") as handle:
                return Response(200, handle.read(), "application/json;charset=utf-8")
        return Response(200, json.dumps(generated_cast(int(movie_id))).encode("utf-8"),
                        "application/json;charset=utf-8")

    def person_credits(request, person_id):
        if not key_ok(request):
            return unauthorised()
        if not person_id.isdigit() or int(person_id) >= UNKNOWN_FROM:
            return not_found()
        return Response(200, json.dumps(generated_movie_credits(int(person_id))).encode("utf-8"),
                        "application/json;charset=utf-8")

    def picture(request, size, name):
        return Response(200, png(zlib.crc32(name.encode("utf-8"))), "image/png",
                        headers={"Cache-Control": "max-age=31536000"})

    router.add("GET", r"/3/movie/([^/]*)/credits", movie_credits)
    router.add("GET", r"/3/person/([^/]*)/movie_credits", person_credits)
    router.add("GET", r"/t/p/([^/]+)/(.+)", picture)

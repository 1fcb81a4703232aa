#!/usr/bin/env python3
"""Writes a large extended-M3U playlist shaped like a panel's export, for the M3U benchmark.

    bench/gen_m3u.py OUT.m3u [--entries 200000] [--seed 7] [--groups N] [--series-run N]

About 40 % live channels, 35 % movies and 25 % series episodes (runs of whole seasons),
tvg-id/tvg-name/tvg-logo/group-title attributes, a "#EXTVLCOPT" line on some channels, and
addresses of the panel form /live/, /movie/ and /series/. Deterministic for a given seed.
--groups spreads the entries over N distinct groups, --series-run makes every series a run
of N episodes: the shapes that make category look-ups and episode lists costly.
"""

import argparse
import random

WORDS = (
    "night river shadow golden last secret city lost empire storm silent broken wild "
    "dark frozen iron crimson hidden final ocean desert winter summer blood star moon "
    "kingdom hunter legacy echo fire stone glass paper heart code signal road island "
    "garden machine ghost crown wolf raven harbor northern southern eternal rising"
).split()
COUNTRIES = ["US", "UK", "DE", "FR", "ES", "IT", "TR", "AR", "PT", "NL", "PL", "IN"]
LIVE_GROUPS = ["News", "Sports", "Kids", "Music", "Documentary", "Entertainment", "Movies", "Religious", "Local"]
MOVIE_GENRES = ["Action", "Comedy", "Drama", "Horror", "Thriller", "Sci-Fi", "Romance", "Animation", "Family"]
SERIES_GENRES = ["Drama", "Crime", "Comedy", "Reality", "Anime", "Documentary", "Mystery"]
HOST = "http://srv.example.tv:8080"
PICS = "http://img.example.tv"
USER, PASSWORD = "demo", "Xk29f"


def title(rng, words):
    return " ".join(rng.choice(WORDS).capitalize() for _ in range(words))


GROUPS = 0


def group_or(rng, default):
    return f"Group {rng.randrange(GROUPS)}" if GROUPS else default


def live(rng, n):
    country = rng.choice(COUNTRIES)
    group = group_or(rng, f"{country} | {rng.choice(LIVE_GROUPS)}")
    name = f"{country}: {title(rng, rng.randint(1, 3))} {rng.choice(['HD', 'FHD', 'SD', '4K', ''])}".rstrip()
    lines = [
        f'#EXTINF:-1 tvg-id="{n}.{country.lower()}" tvg-name="{name}" '
        f'tvg-logo="{PICS}/l/{n}.png" group-title="{group}",{name}'
    ]
    if rng.random() < 0.05:
        lines.append("#EXTVLCOPT:http-user-agent=Mozilla/5.0 (SMART-TV; Linux; Tizen 5.0)")
    lines.append(f"{HOST}/live/{USER}/{PASSWORD}/{100000 + n}.ts")
    return lines


def movie(rng, n):
    year = rng.randint(1960, 2024)
    name = f"{title(rng, rng.randint(1, 4))} ({year})"
    group = group_or(rng, f"VOD | {rng.choice(MOVIE_GENRES)}, {rng.choice(COUNTRIES)}")
    ext = rng.choice(["mkv", "mp4", "mp4", "avi"])
    return [
        f'#EXTINF:-1 tvg-id="" tvg-name="{name}" tvg-logo="{PICS}/m/{n:x}.jpg" '
        f'group-title="{group}",{name}',
        f"{HOST}/movie/{USER}/{PASSWORD}/{200000 + n}.{ext}",
    ]


def series_run(rng, n, limit, run_length):
    """One series: a few seasons of episodes, as consecutive entries."""
    show = title(rng, rng.randint(1, 3))
    group = group_or(rng, f"SERIES | {rng.choice(SERIES_GENRES)}")
    logo = f"{PICS}/s/{n:x}.jpg"
    out = []
    seasons = 99 if run_length else rng.randint(1, 6)
    for season in range(1, seasons + 1):
        per_season = -(-run_length // 99) if run_length else rng.randint(6, 13)
        for episode in range(1, per_season + 1):
            if len(out) >= limit:
                return out
            name = f"{show} S{season:02d} E{episode:02d}"
            out.append([
                f'#EXTINF:-1 tvg-id="" tvg-name="{name}" tvg-logo="{logo}" group-title="{group}",{name}',
                f"{HOST}/series/{USER}/{PASSWORD}/{300000 + n + len(out)}.mkv",
            ])
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--entries", type=int, default=200_000)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--groups", type=int, default=0)
    parser.add_argument("--series-run", type=int, default=0)
    args = parser.parse_args()
    global GROUPS
    GROUPS = args.groups
    rng = random.Random(args.seed)
    entries = []
    while len(entries) < args.entries:
        pick = rng.random()
        n = len(entries)
        # A series run averages about 33 episodes, hence its small share of the picks.
        if pick < 0.53:
            entries.append(live(rng, n))
        elif pick < 0.99:
            entries.append(movie(rng, n))
        else:
            limit = args.series_run or 80
            entries.extend(series_run(rng, n, min(limit, args.entries - n), args.series_run))
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write('#EXTM3U x-tvg-url="http://srv.example.tv:8080/xmltv.php"\n')
        for lines in entries:
            f.write("\n".join(lines))
            f.write("\n")


if __name__ == "__main__":
    main()

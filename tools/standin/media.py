"""Test media for the players: a few seconds of test picture and tone, served at the stream and
catch-up addresses of an IPTV panel.

At first use ffmpeg (Debian's) writes into tools/standin/media/:
  test.ts    MPEG-TS, H.264 + two MP2 audio tracks (eng 440 Hz, fra 660 Hz)
  test.mp4   MP4 (+faststart), H.264 + two AAC audio tracks + a French mov_text subtitle
  hls/       the TS cut into 2-second segments (seg0.ts ...)
  pgs.mkv    Matroska, H.264 + AAC + an English picture subtitle (PGS: an orange bar with a
             black border, 400 x 48 at (120, 290), from 0 to 5.8 s, given again every second)
             + a French SRT track
  dvb.ts     MPEG-TS, H.264 + MP2 + the same picture as a DVB subtitle
Every file is exactly LOOP_SECONDS long, so a loop of the TS with shifted timestamps is an
endless stream whose clock never jumps. With --showcase also:
  showcase.mp4  MP4 (+faststart), the TS looped for --vod-seconds without encoding again (its
                two audio tracks) + a French subtitle that tells the time

Addresses (any user name and password are accepted):
  /live/<user>/<pass>/<id>.ts            live MPEG-TS: endless, no Content-Length, paced in real time
  /live/<user>/<pass>/<id>.m3u8          live HLS: a sliding window over the looping segments
  /movie/<user>/<pass>/<id>.<ext>        a file with Range support: .ts -> test.ts,
  /series/<user>/<pass>/<id>.<ext>       .m3u8 -> a VOD HLS playlist, anything else -> test.mp4
                                         (showcase.mp4 with --showcase) (an id "<N>s-<anything>"
                                         makes the VOD playlist N seconds long, other ids
                                         --vod-seconds: the segments loop with one clock; an id
                                         "pgs-<anything>" is pgs.mkv and "dvb-<anything>" dvb.ts,
                                         whatever the extension)
  /streaming/timeshift.php?username=&password=&stream=&start=&duration=
                                         the recording: test.ts as a file
  /media/<name>                          the generated files themselves

Hostile streams, for the player's own defences:
  /hostile/garbage.ts                    endless MPEG-TS packets of random payload (no PAT, no
                                         PMT), paced at about 200 KB/s
  /hostile/variants/<n>.m3u8             an HLS master playlist of <n> variants; each variant
                                         is a live playlist over the looping segments, each
                                         answered 25 ms late
  /hostile/huge.y4m?w=16000&h=16000      an endless raw YUV4MPEG2 stream declaring that frame
                                         size (4:2:0), its frames random bytes sent at full speed

Hostile pictures:
  /hostile/endless.png                   a PNG signature followed by bytes for ever (chunked)
  /hostile/poster/<name>.png?w=5500&h=5500
                                         a real PNG of that size whose rows repeat, so it packs
                                         into about a hundred KB (any name: one address each)

Faults, for tests (the router's generic faults also apply to these paths):
  POST /_control/media-fault  {"path": "<regex>", "mode": "stall" | "404" | "refuse",
                               "after_bytes": 200000}
      stall: the connection stays open and the data stops after `after_bytes`
  POST /_control/media-clear  {}                      every media fault
  GET  /_control/media-hits   [{"path": ..., "query": {...}, "headers": [[name, value], ...]}, ...]
      header lines exactly as received, repeated names kept; the query without username and
      password (catch-up requests: stream, start, duration)
"""

import argparse
import fcntl
import functools
import hashlib
import json
import mmap
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from router import Response

HERE = os.path.dirname(os.path.abspath(__file__))
MEDIA_DIR = os.path.join(HERE, "media")

# 6 s = 150 video frames at 25 fps = 250 MP2 frames of 1152 samples at 48 kHz: both tracks end
# exactly where the next loop starts.
LOOP_SECONDS = 6
# Long enough to seek in, leave and resume, and reach the next episode; the longest showcase
# file is an hour (some 450 MB).
SHOWCASE_VOD_SECONDS = 300
SHOWCASE_MAX_SECONDS = 3600
SEGMENT_SECONDS = 2
SEGMENTS = LOOP_SECONDS // SEGMENT_SECONDS
LIVE_WINDOW = 3  # segments in the live HLS playlist
# How late each variant playlist of /hostile/variants is answered.
VARIANT_PLAYLIST_DELAY_S = 0.025
BURST_SECONDS = 1.0  # sent at once when a live TS starts, like a panel's first GOP

SUBTITLES_FR = """1
00:00:00,000 --> 00:00:02,000
Bonjour tout le monde

2
00:00:02,000 --> 00:00:04,000
Ceci est un essai

3
00:00:04,000 --> 00:00:06,000
Au revoir
"""

_VIDEO = ["-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=%d" % LOOP_SECONDS]
_TONE_EN = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=%d" % LOOP_SECONDS]
_TONE_FR = ["-f", "lavfi", "-i", "sine=frequency=660:sample_rate=48000:duration=%d" % LOOP_SECONDS]
_X264 = ["-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-bf", "0",
         "-x264-params", "keyint=25:min-keyint=25:scenecut=0"]
_TRACK_NAMES = ["-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=English",
                "-metadata:s:a:0", "handler_name=English",
                "-metadata:s:a:1", "language=fra", "-metadata:s:a:1", "title=Francais",
                "-metadata:s:a:1", "handler_name=Francais"]


def _recipe():
    """Everything that decides the files' content; a change regenerates them."""
    return json.dumps([_VIDEO, _TONE_EN, _TONE_FR, _X264, _TRACK_NAMES, SUBTITLES_FR, LOOP_SECONDS,
                       SEGMENT_SECONDS, 3])


def _ffmpeg(args, cwd):
    command = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"] + args
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _generate(target):
    _ffmpeg(_VIDEO + _TONE_EN + _TONE_FR + ["-map", "0:v", "-map", "1:a", "-map", "2:a"] + _X264 +
            ["-c:a", "mp2", "-b:a", "96k"] + _TRACK_NAMES +
            ["-f", "mpegts", "-mpegts_flags", "+resend_headers", "test.ts"], target)
    with open(os.path.join(target, "fr.srt"), "w", encoding="utf-8") as handle:
        handle.write(SUBTITLES_FR)
    _ffmpeg(_VIDEO + _TONE_EN + _TONE_FR + ["-i", "fr.srt",
            "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s"] + _X264 +
            ["-c:a", "aac", "-b:a", "96k", "-c:s", "mov_text"] + _TRACK_NAMES +
            ["-metadata:s:s:0", "language=fra", "-metadata:s:s:0", "title=Francais",
             "-metadata:s:s:0", "handler_name=Francais",
             "-movflags", "+faststart", "test.mp4"], target)
    os.makedirs(os.path.join(target, "hls"))
    _ffmpeg(["-i", "test.ts", "-map", "0", "-c", "copy", "-f", "hls", "-hls_time", str(SEGMENT_SECONDS),
             "-hls_playlist_type", "vod", "-hls_segment_filename", "hls/seg%d.ts", "hls/vod.m3u8"], target)
    found = sorted(n for n in os.listdir(os.path.join(target, "hls")) if n.endswith(".ts"))
    if len(found) != SEGMENTS:
        raise RuntimeError("expected %d HLS segments, ffmpeg wrote %d" % (SEGMENTS, len(found)))


def showcase_subtitles(seconds):
    """The French lines of test.mp4 through every loop, each with the time it starts at."""
    cues = []
    lines = [block.split("\n", 2)[2] for block in SUBTITLES_FR.strip().split("\n\n")]
    step = LOOP_SECONDS // len(lines)

    def stamp(t):
        return "%02d:%02d:%02d,000" % (t // 3600, t // 60 % 60, t % 60)

    for start in range(0, seconds, step):
        text = "%s (%d:%02d)" % (lines[start // step % len(lines)], start // 60, start % 60)
        cues.append("%d\n%s --> %s\n%s\n" % (len(cues) + 1, stamp(start), stamp(min(start + step, seconds)), text))
    return "\n".join(cues)


def _generate_showcase(target, seconds):
    loops = -(-seconds // LOOP_SECONDS)
    with open(os.path.join(target, "showcase.srt"), "w", encoding="utf-8") as handle:
        handle.write(showcase_subtitles(seconds))
    _ffmpeg(["-stream_loop", str(loops - 1), "-i", os.path.join(MEDIA_DIR, "test.ts"), "-i", "showcase.srt",
             "-map", "0:v", "-map", "0:a", "-map", "1:s", "-t", str(seconds), "-c", "copy", "-c:s", "mov_text"] +
            _TRACK_NAMES + ["-metadata:s:s:0", "language=fra", "-metadata:s:s:0", "title=Francais",
                            "-metadata:s:s:0", "handler_name=Francais", "-movflags", "+faststart", "showcase.mp4"], target)
    os.remove(os.path.join(target, "showcase.srt"))


def _ensure(stamp_name, recipe, generate):
    """Runs `generate(folder)` once per recipe, moving what it wrote into MEDIA_DIR; several
    stand-ins starting together generate the files once."""
    stamp = hashlib.sha256(recipe.encode()).hexdigest()
    stamp_path = os.path.join(MEDIA_DIR, stamp_name)
    os.makedirs(MEDIA_DIR, exist_ok=True)
    with open(os.path.join(MEDIA_DIR, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            with open(stamp_path) as handle:
                if handle.read().strip() == stamp:
                    return
        except OSError:
            pass
        work = tempfile.mkdtemp(prefix="gen-", dir=MEDIA_DIR)
        try:
            generate(work)
            for name in os.listdir(work):
                final = os.path.join(MEDIA_DIR, name)
                if os.path.isdir(final):
                    shutil.rmtree(final)
                os.replace(os.path.join(work, name), final)
            with open(stamp_path, "w") as handle:
                handle.write(stamp)
        finally:
            shutil.rmtree(work, ignore_errors=True)


# The picture subtitle: a bar of palette colour 1 inside a border of colour 2 (0 is clear). The
# palette is Y, Cr, Cb, alpha (BT.601): an orange that the test picture has nowhere in a block
# this size, and black.
PICTURE_SUBTITLE_BOX = (120, 290, 400, 48)
PICTURE_SUBTITLE_PALETTE = {1: (146, 193, 53, 255), 2: (16, 128, 128, 255)}
PICTURE_SUBTITLE_SECONDS = (0.0, 5.8)


def _pgs_segment(kind, pts, payload):
    return b"PG" + struct.pack(">IIBH", pts, 0, kind, len(payload)) + payload


def _pgs_rle(rows):
    """The run-length code of PGS objects: a row is runs of one palette index, then 00 00."""
    out = bytearray()
    for row in rows:
        x = 0
        while x < len(row):
            colour = row[x]
            run = 1
            while x + run < len(row) and row[x + run] == colour and run < 16383:
                run += 1
            if colour == 0:
                out += bytes([0, run]) if run < 64 else bytes([0, 0x40 | (run >> 8), run & 0xFF])
            elif run < 3:
                out += bytes([colour]) * run
            elif run < 64:
                out += bytes([0, 0x80 | run, colour])
            else:
                out += bytes([0, 0xC0 | (run >> 8), run & 0xFF, colour])
            x += run
        out += b"\x00\x00"
    return bytes(out)


def picture_subtitle_sup(width=640, height=360):
    """A PGS stream (.sup, as Blu-ray discs carry it) that shows the bar from the first to the
    second of PICTURE_SUBTITLE_SECONDS, given again every second as broadcasters repeat theirs
    (a player that joins or seeks in between shows it from the next one). ffmpeg decodes PGS
    but cannot write it, so it is written here; ffmpeg then puts it into the files (and turns
    it into a DVB subtitle)."""
    x, y, w, h = PICTURE_SUBTITLE_BOX
    rows = [[2 if r < 4 or r >= h - 4 or c < 4 or c >= w - 4 else 1 for c in range(w)] for r in range(h)]
    first, last = PICTURE_SUBTITLE_SECONDS
    wds = struct.pack(">BBHHHH", 1, 0, x, y, w, h)
    pds = struct.pack(">BB", 0, 0) + b"".join(struct.pack(">BBBBB", i, *entry)
                                              for i, entry in PICTURE_SUBTITLE_PALETTE.items())
    data = _pgs_rle(rows)
    ods = struct.pack(">HBB", 0, 0, 0xC0) + struct.pack(">I", len(data) + 4)[1:] + struct.pack(">HH", w, h) + data
    out = b""
    number = 0
    at = first
    while at < last:
        # Presentation (epoch start, one object), window, palette, object, end.
        pcs = struct.pack(">HHBHBBBB", width, height, 0x10, number, 0x80, 0, 0, 1) + struct.pack(">HBBHH", 0, 0, 0, x, y)
        out += b"".join(_pgs_segment(kind, int(at * 90000), payload)
                        for kind, payload in ((0x16, pcs), (0x17, wds), (0x14, pds), (0x15, ods), (0x80, b"")))
        number += 1
        at += 1.0
    # A presentation without objects takes it off again.
    clear = struct.pack(">HHBHBBBB", width, height, 0x10, number, 0x00, 0, 0, 0)
    out += b"".join(_pgs_segment(kind, int(last * 90000), payload) for kind, payload in ((0x16, clear), (0x17, wds), (0x80, b"")))
    return out


def _subtitles_recipe():
    return json.dumps([_VIDEO, _TONE_EN, _X264, SUBTITLES_FR, PICTURE_SUBTITLE_BOX, PICTURE_SUBTITLE_PALETTE,
                       PICTURE_SUBTITLE_SECONDS, 3])


def _generate_subtitles(target):
    with open(os.path.join(target, "pgs.sup"), "wb") as handle:
        handle.write(picture_subtitle_sup())
    with open(os.path.join(target, "fr.srt"), "w", encoding="utf-8") as handle:
        handle.write(SUBTITLES_FR)
    picture = ["-metadata:s:s:0", "language=eng", "-metadata:s:s:0", "title=English (picture)"]
    _ffmpeg(_VIDEO + _TONE_EN + ["-i", "pgs.sup", "-i", "fr.srt", "-map", "0:v", "-map", "1:a", "-map", "2:s",
            "-map", "3:s"] + _X264 + ["-c:a", "aac", "-b:a", "96k", "-c:s:0", "copy", "-c:s:1", "srt"] + picture +
            ["-metadata:s:s:1", "language=fra", "-metadata:s:s:1", "title=Francais", "pgs.mkv"], target)
    # Each picture lasts until the next one: without that ffmpeg writes the repeats all at the end.
    _ffmpeg(_VIDEO + _TONE_EN + ["-fix_sub_duration", "-i", "pgs.sup", "-map", "0:v", "-map", "1:a", "-map", "2:s"] + _X264 +
            ["-c:a", "mp2", "-b:a", "96k", "-c:s", "dvbsub"] + picture + ["-f", "mpegts", "dvb.ts"], target)
    os.remove(os.path.join(target, "pgs.sup"))
    os.remove(os.path.join(target, "fr.srt"))


def ensure_media():
    # The files with picture subtitles have a recipe of their own: adding them left the others
    # as they were.
    _ensure("recipe.sha256", _recipe(), _generate)
    _ensure("recipe-subtitles.sha256", _subtitles_recipe(), _generate_subtitles)


def ensure_showcase_media(seconds):
    """The showcase's movie of `seconds` (made from test.ts: after ensure_media)."""
    recipe = json.dumps([_recipe(), seconds, showcase_subtitles(seconds), _TRACK_NAMES, 1])
    _ensure("showcase.sha256", recipe, lambda target: _generate_showcase(target, seconds))


def showcase_seconds(args):
    """How long the showcase's movies and episodes are: --vod-seconds, at most an hour."""
    return max(LOOP_SECONDS, min(getattr(args, "vod_seconds", None) or SHOWCASE_VOD_SECONDS, SHOWCASE_MAX_SECONDS))


@functools.lru_cache(maxsize=4)
def big_png(width, height):
    """An RGB PNG of any size that packs small: one gradient row, then rows that repeat it
    (filter "up", all zeros)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    first = bytearray([0])
    for x in range(width):
        first += bytes([x * 255 // max(1, width - 1), 80, 255 - x * 255 // max(1, width - 1)])
    same = bytes(1 + width * 3)
    same = b"\x02" + same[1:]
    packer = zlib.compressobj(9)
    data = packer.compress(bytes(first))
    for _ in range(height - 1):
        data += packer.compress(same)
    data += packer.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


class TsLooper:
    """One MPEG-TS file as an endless stream: loop n has every PCR, PTS and DTS moved on by
    n * LOOP_SECONDS and every continuity counter carried on, so a player sees one clock."""

    CLOCK = 90000

    def __init__(self, data, loop_seconds):
        if len(data) % 188:
            raise ValueError("not a whole number of TS packets")
        self.data = bytes(data)
        self.shift = loop_seconds * self.CLOCK
        self.pcr = []    # byte offsets of PCR fields
        self.stamps = []  # byte offsets of 5-byte PTS/DTS fields
        self.cc = []     # (byte offset of the CC nibble, pid)
        counts = {}
        for start in range(0, len(self.data), 188):
            packet = self.data[start:start + 188]
            if packet[0] != 0x47:
                raise ValueError("lost TS sync")
            pid = ((packet[1] & 0x1F) << 8) | packet[2]
            control = (packet[3] >> 4) & 0x3
            if control & 1 and pid != 0x1FFF:
                self.cc.append((start + 3, pid))
                counts[pid] = counts.get(pid, 0) + 1
            offset = 4
            if control & 2:
                length = packet[4]
                if length and packet[5] & 0x10:
                    self.pcr.append(start + 6)
                offset = 5 + length
            if control & 1 and packet[1] & 0x40 and offset + 14 <= 188 \
                    and packet[offset:offset + 3] == b"\x00\x00\x01" and packet[offset + 3] >= 0xC0:
                flags = packet[offset + 7] >> 6
                if flags & 2:
                    self.stamps.append(start + offset + 9)
                if flags == 3:
                    self.stamps.append(start + offset + 14)
        self.counts = counts

    @staticmethod
    def _read_stamp(b, at):
        return (((b[at] >> 1) & 0x7) << 30) | (b[at + 1] << 22) | ((b[at + 2] >> 1) << 15) | \
               (b[at + 3] << 7) | (b[at + 4] >> 1)

    @staticmethod
    def _write_stamp(b, at, value):
        value &= (1 << 33) - 1
        b[at] = (b[at] & 0xF1) | (((value >> 30) & 0x7) << 1)
        b[at + 1] = (value >> 22) & 0xFF
        b[at + 2] = (((value >> 15) & 0x7F) << 1) | 1
        b[at + 3] = (value >> 7) & 0xFF
        b[at + 4] = ((value & 0x7F) << 1) | 1

    def loop(self, n):
        if n == 0:
            return self.data
        b = bytearray(self.data)
        delta = n * self.shift
        for at in self.stamps:
            self._write_stamp(b, at, self._read_stamp(b, at) + delta)
        for at in self.pcr:
            base = (b[at] << 25) | (b[at + 1] << 17) | (b[at + 2] << 9) | (b[at + 3] << 1) | (b[at + 4] >> 7)
            base = (base + delta) & ((1 << 33) - 1)
            b[at] = (base >> 25) & 0xFF
            b[at + 1] = (base >> 17) & 0xFF
            b[at + 2] = (base >> 9) & 0xFF
            b[at + 3] = (base >> 1) & 0xFF
            b[at + 4] = ((base & 1) << 7) | (b[at + 4] & 0x7F)
        for at, pid in self.cc:
            b[at] = (b[at] & 0xF0) | (((b[at] & 0x0F) + n * self.counts[pid]) & 0x0F)
        return bytes(b)


class MediaFaults:
    def __init__(self):
        self.lock = threading.Lock()
        self.faults = {}  # path regex -> dict

    def set(self, spec):
        path = spec.pop("path")
        with self.lock:
            self.faults[path] = spec

    def clear(self):
        with self.lock:
            self.faults.clear()

    def find(self, path):
        with self.lock:
            for pattern, spec in self.faults.items():
                if re.fullmatch(pattern, path):
                    return dict(spec)
        return None


def _range(header, size):
    """(start, end inclusive) of a single "bytes=" range, None for no range, "bad" for 416."""
    if not header:
        return None
    match = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*", header)
    if not match or (not match.group(1) and not match.group(2)):
        return "bad"
    if match.group(1):
        start = int(match.group(1))
        end = int(match.group(2)) if match.group(2) else size - 1
    else:
        start = max(0, size - int(match.group(2)))
        end = size - 1
    end = min(end, size - 1)
    if start >= size or start > end:
        return "bad"
    return start, end


# A panel may live in a folder ("http://host/panel/"): its stream addresses then carry that
# folder, and a server base ending in "/" gives a doubled slash before the kind.
PREFIX = r"(?:/[^?]*?)?/?"


def add_arguments(parser):
    group = parser.add_argument_group("test media")
    group.add_argument("--vod-seconds", type=int, default=None,
                       help="length of the VOD HLS playlists of movies and episodes whose id names "
                            "none (default %d; with --showcase %d, and the length of its movie files, "
                            "at most %d)" % (LOOP_SECONDS, SHOWCASE_VOD_SECONDS, SHOWCASE_MAX_SECONDS))


def register(router, config):
    args = config.get("args")
    showcase = getattr(args, "showcase", False)
    ensure_media()
    vod_seconds = showcase_seconds(args) if showcase else getattr(args, "vod_seconds", None) or LOOP_SECONDS
    if showcase:
        ensure_showcase_media(vod_seconds)
    with open(os.path.join(MEDIA_DIR, "test.ts"), "rb") as handle:
        ts_looper = TsLooper(handle.read(), LOOP_SECONDS)
    seg_loopers = []
    for i in range(SEGMENTS):
        with open(os.path.join(MEDIA_DIR, "hls", "seg%d.ts" % i), "rb") as handle:
            seg_loopers.append(TsLooper(handle.read(), LOOP_SECONDS))
    faults = MediaFaults()
    hits = []
    hits_lock = threading.Lock()
    epoch = time.time()

    def note(request):
        with hits_lock:
            # The query without the credentials (a catch-up request names its stream and start there).
            query = {k: v[0] for k, v in request.query.items() if k not in ("username", "password") and v}
            hits.append({"path": request.path, "query": query, "headers": [[k, v] for k, v in request.headers.items()]})
        fault = faults.find(request.path)
        if fault and fault.get("mode") == "404":
            return fault, Response(404, b"not found", "text/plain")
        if fault and fault.get("mode") == "refuse":
            handler = request.handler
            handler.close_connection = True
            try:
                handler.connection.shutdown(2)
            except OSError:
                pass
            response = Response()
            response.streamed = True
            return fault, response
        return fault, None

    def write_all(request, chunks, fault, pace_bytes_per_s=None, burst_bytes=0):
        """Writes the chunks; stops the data (keeping the connection) at a stall fault."""
        handler = request.handler
        stall_at = fault.get("after_bytes", 0) if fault and fault.get("mode") == "stall" else None
        sent = 0
        started = time.monotonic()
        try:
            for chunk in chunks:
                for pos in range(0, len(chunk), 188 * 64):
                    piece = chunk[pos:pos + 188 * 64]
                    if stall_at is not None and sent + len(piece) > stall_at:
                        piece = piece[:max(0, stall_at - sent)]
                        if piece:
                            handler.wfile.write(piece)
                        handler.wfile.flush()
                        time.sleep(fault.get("stall_seconds", 3600))
                        return
                    if pace_bytes_per_s and sent > burst_bytes:
                        due = started + (sent - burst_bytes) / pace_bytes_per_s
                        wait = due - time.monotonic()
                        if wait > 0:
                            time.sleep(wait)
                    handler.wfile.write(piece)
                    sent += len(piece)
            handler.wfile.flush()
        except (BrokenPipeError, ConnectionResetError, OSError):
            pass

    def send_file(request, data, content_type, fault):
        size = len(data)
        wanted = _range(request.headers.get("Range"), size)
        handler = request.handler
        if wanted == "bad":
            return Response(416, b"", content_type, {"Content-Range": "bytes */%d" % size})
        start, end = (0, size - 1) if wanted is None else wanted
        handler.send_response(200 if wanted is None else 206)
        handler.send_header("Content-Type", content_type)
        handler.send_header("Accept-Ranges", "bytes")
        handler.send_header("Content-Length", str(end - start + 1))
        if wanted is not None:
            handler.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, size))
        handler.end_headers()
        if request.method != "HEAD":
            write_all(request, [memoryview(data)[start:end + 1]], fault)
        response = Response()
        response.streamed = True
        return response

    def live_ts(request, fault):
        handler = request.handler
        handler.send_response(200)
        handler.send_header("Content-Type", "video/mp2t")
        handler.send_header("Connection", "close")
        handler.end_headers()
        rate = len(ts_looper.data) / LOOP_SECONDS

        def loops():
            n = 0
            while True:
                yield ts_looper.loop(n)
                n += 1

        write_all(request, loops(), fault, pace_bytes_per_s=rate, burst_bytes=int(rate * BURST_SECONDS))
        response = Response()
        response.streamed = True
        return response

    def live_playlist(stream_id):
        newest = int((time.time() - epoch) // SEGMENT_SECONDS) + LIVE_WINDOW
        first = newest - LIVE_WINDOW + 1
        lines = ["#EXTM3U", "#EXT-X-VERSION:3", "#EXT-X-TARGETDURATION:%d" % SEGMENT_SECONDS,
                 "#EXT-X-MEDIA-SEQUENCE:%d" % first]
        for n in range(first, newest + 1):
            lines += ["#EXTINF:%.3f," % SEGMENT_SECONDS, "seg/%s/%d.ts" % (stream_id, n)]
        return Response(200, "\n".join(lines) + "\n", "application/vnd.apple.mpegurl",
                        {"Cache-Control": "no-cache"})

    def vod_segments(stream_id):
        match = re.match(r"(\d+)s-", stream_id)
        if not match:
            return max(1, min(vod_seconds, 24 * 3600) // SEGMENT_SECONDS)
        return max(1, min(int(match.group(1)), 24 * 3600) // SEGMENT_SECONDS)

    def vod_playlist(prefix, stream_id):
        lines = ["#EXTM3U", "#EXT-X-VERSION:3", "#EXT-X-TARGETDURATION:%d" % SEGMENT_SECONDS,
                 "#EXT-X-MEDIA-SEQUENCE:0", "#EXT-X-PLAYLIST-TYPE:VOD"]
        for n in range(vod_segments(stream_id)):
            lines += ["#EXTINF:%.3f," % SEGMENT_SECONDS, "%s%d.ts" % (prefix, n)]
        lines.append("#EXT-X-ENDLIST")
        return Response(200, "\n".join(lines) + "\n", "application/vnd.apple.mpegurl")

    def live(request, user, password, stream_id, ext):
        fault, early = note(request)
        if early:
            return early
        if ext == "m3u8":
            return live_playlist(stream_id)
        return live_ts(request, fault)

    def live_segment(request, user, password, stream_id, number):
        fault, early = note(request)
        if early:
            return early
        n = int(number)
        data = seg_loopers[n % SEGMENTS].loop(n // SEGMENTS)
        return send_file(request, data, "video/mp2t", fault)

    def vod(request, kind, user, password, stream_id, ext):
        fault, early = note(request)
        if early:
            return early
        if stream_id.startswith("pgs-"):
            return send_file(request, read("pgs.mkv"), "video/x-matroska", fault)
        if stream_id.startswith("dvb-"):
            return send_file(request, read("dvb.ts"), "video/mp2t", fault)
        if ext == "m3u8":
            return vod_playlist("%s/seg" % stream_id, stream_id)
        if ext == "ts":
            return send_file(request, ts_looper.data, "video/mp2t", fault)
        return send_file(request, read("showcase.mp4" if showcase else "test.mp4"), "video/mp4", fault)

    def vod_segment(request, kind, user, password, stream_id, number):
        fault, early = note(request)
        if early:
            return early
        n = int(number)
        if n >= vod_segments(stream_id):
            return Response(404, b"not found", "text/plain")
        data = seg_loopers[n % SEGMENTS].loop(n // SEGMENTS)
        return send_file(request, data, "video/mp2t", fault)

    def timeshift(request):
        fault, early = note(request)
        if early:
            return early
        needed = ("username", "password", "stream", "start", "duration")
        if any(request.arg(name) is None for name in needed):
            return Response(400, b"missing arguments", "text/plain")
        if not re.fullmatch(r"\d{4}-\d{2}-\d{2}:\d{2}-\d{2}", request.arg("start")):
            return Response(400, b"bad start", "text/plain")
        return send_file(request, ts_looper.data, "video/mp2t", fault)

    cache = {}

    def read(name):
        # Mapped, not read: the showcase's movie may be hundreds of MB.
        if name not in cache:
            with open(os.path.join(MEDIA_DIR, name), "rb") as handle:
                cache[name] = mmap.mmap(handle.fileno(), 0, access=mmap.ACCESS_READ)
        return cache[name]

    def raw(request, name):
        fault, early = note(request)
        if early:
            return early
        if name not in ("test.ts", "test.mp4"):
            return Response(404, b"not found", "text/plain")
        return send_file(request, read(name), "video/mp4" if name.endswith("mp4") else "video/mp2t", fault)

    def garbage_ts(request):
        handler = request.handler
        handler.send_response(200)
        handler.send_header("Content-Type", "video/mp2t")
        handler.send_header("Connection", "close")
        handler.end_headers()
        noise = os.urandom(188 * 1024)
        packets = bytearray()
        for i in range(1024):
            pid = 0x100 + (i % 3)
            packets += bytes([0x47, 0x40 | (pid >> 8), pid & 0xFF, 0x10 | (i & 0x0F)])
            packets += noise[i * 188 + 4:(i + 1) * 188]

        def chunks():
            while True:
                yield bytes(packets)

        write_all(request, chunks(), None, pace_bytes_per_s=200 * 1024)
        response = Response()
        response.streamed = True
        return response

    def variant_master(request, count):
        lines = ["#EXTM3U", "#EXT-X-VERSION:3"]
        for k in range(int(count)):
            lines += ["#EXT-X-STREAM-INF:BANDWIDTH=%d,RESOLUTION=640x360" % (800000 + k),
                      "%s/%d.m3u8" % (count, k)]
        return Response(200, "\n".join(lines) + "\n", "application/vnd.apple.mpegurl")

    def variant_playlist(request, count, k):
        # A player opens every variant before it plays: at this pace a master playlist of
        # thousands keeps it opening (and never moving) for minutes, however fast the machine.
        time.sleep(VARIANT_PLAYLIST_DELAY_S)
        newest = int((time.time() - epoch) // SEGMENT_SECONDS) + LIVE_WINDOW
        first = newest - LIVE_WINDOW + 1
        lines = ["#EXTM3U", "#EXT-X-VERSION:3", "#EXT-X-TARGETDURATION:%d" % SEGMENT_SECONDS,
                 "#EXT-X-MEDIA-SEQUENCE:%d" % first]
        for n in range(first, newest + 1):
            lines += ["#EXTINF:%.3f," % SEGMENT_SECONDS, "/live/hostile/hostile/seg/v%s/%d.ts" % (k, n)]
        return Response(200, "\n".join(lines) + "\n", "application/vnd.apple.mpegurl",
                        {"Cache-Control": "no-cache"})

    def huge_y4m(request):
        width = int(request.arg("w", "16000"))
        height = int(request.arg("h", "16000"))
        handler = request.handler
        handler.send_response(200)
        handler.send_header("Content-Type", "video/x-yuv4mpeg")
        handler.send_header("Connection", "close")
        handler.end_headers()
        noise = os.urandom(1 << 20)
        frame = width * height * 3 // 2
        try:
            handler.wfile.write(b"YUV4MPEG2 W%d H%d F25:1 Ip A1:1 C420jpeg\n" % (width, height))
            while True:
                handler.wfile.write(b"FRAME\n")
                left = frame
                while left > 0:
                    piece = min(left, len(noise))
                    handler.wfile.write(noise[:piece])
                    left -= piece
        except (BrokenPipeError, ConnectionResetError, OSError):
            pass
        response = Response()
        response.streamed = True
        return response

    def endless_png(request):
        handler = request.handler
        handler.send_response(200)
        handler.send_header("Content-Type", "image/png")
        handler.send_header("Transfer-Encoding", "chunked")
        handler.send_header("Connection", "close")
        handler.end_headers()
        noise = os.urandom(64 * 1024)
        try:
            first = b"\x89PNG\r\n\x1a\n" + noise
            handler.wfile.write(b"%x\r\n%s\r\n" % (len(first), first))
            while True:
                handler.wfile.write(b"%x\r\n%s\r\n" % (len(noise), noise))
        except (BrokenPipeError, ConnectionResetError, OSError):
            pass
        response = Response()
        response.streamed = True
        return response

    def poster(request, name):
        width = min(int(request.arg("w", "5500")), 20000)
        height = min(int(request.arg("h", "5500")), 20000)
        return Response(200, big_png(width, height), "image/png")

    def set_fault(request):
        spec = request.json()
        if "path" not in spec or spec.get("mode") not in ("stall", "404", "refuse"):
            return Response.json({"ok": False}, status=400)
        faults.set(spec)
        return Response.json({"ok": True})

    def clear(request):
        faults.clear()
        return Response.json({"ok": True})

    def list_hits(request):
        with hits_lock:
            return Response.json(list(hits))

    segment = r"([^/]+)"
    router.add("GET", PREFIX + r"/live/%s/%s/seg/%s/(\d+)\.ts" % (segment, segment, segment), live_segment)
    router.add("GET", PREFIX + r"/live/%s/%s/(.+)\.(ts|m3u8)" % (segment, segment), live)
    router.add("GET", PREFIX + r"/(movie|series)/%s/%s/%s/seg(\d+)\.ts" % (segment, segment, segment), vod_segment)
    router.add("GET", PREFIX + r"/(movie|series)/%s/%s/(.+)\.([A-Za-z0-9]+)" % (segment, segment), vod)
    router.add("GET", PREFIX + r"/streaming/timeshift\.php", timeshift)
    router.add("GET", r"/media/([^/]+)", raw)
    router.add("GET", r"/hostile/garbage\.ts", garbage_ts)
    router.add("GET", r"/hostile/variants/(\d+)\.m3u8", variant_master)
    router.add("GET", r"/hostile/variants/(\d+)/(\d+)\.m3u8", variant_playlist)
    router.add("GET", r"/hostile/huge\.y4m", huge_y4m)
    router.add("GET", r"/hostile/endless\.png", endless_png)
    router.add("GET", r"/hostile/poster/([^/]+)\.png", poster)
    router.add("POST", r"/_control/media-fault", set_fault)
    router.add("POST", r"/_control/media-clear", clear)
    router.add("GET", r"/_control/media-hits", list_hits)


if __name__ == "__main__":
    # `media.py --prepare` makes the test files ahead of time, so that no stand-in started by
    # a test pays for the encoding while its caller waits for the first line; scripts/run
    # makes the showcase's movie the same way.
    parser = argparse.ArgumentParser(description="Makes the stand-in's test media ahead of time.")
    parser.add_argument("--prepare", action="store_true", required=True)
    parser.add_argument("--showcase", action="store_true", help="the showcase's movie too")
    add_arguments(parser)
    options = parser.parse_args()
    ensure_media()
    if options.showcase:
        ensure_showcase_media(showcase_seconds(options))

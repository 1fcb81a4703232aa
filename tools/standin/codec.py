"""The maker's API payload codec and request tokens, written independently of the player.

Payloads are JSON text, base64-encoded, with a random run of filler characters spliced in at a
random cut; the last two characters name the cut and the filler length by their positions in
the marker alphabet. Token headers are SHA-512 digests of the device id, the version text and
the time, wrapped in the same "symbol" splicing as the payload words.

Every setting comes from the player's .env file (see Settings.from_env); nothing here is a
built-in value.
"""

import base64
import binascii
import hashlib
import json
import random
import string

SETTING_KEYS = (
    "QV_HEAD_WORD", "QV_TAIL_WORD", "QV_MARKER_ALPHABET", "QV_LONG_SEPARATOR",
    "QV_SHORT_SEPARATOR", "QV_VERSION_SEPARATOR", "QV_TOKEN_FACTOR", "QV_APP_TYPE",
)

_ALNUM = set(string.ascii_letters + string.digits)
_PRINTABLE = set(chr(c) for c in range(0x21, 0x7F))


class CodecError(ValueError):
    """Malformed encoded text (bad marker, base64, UTF-8 or JSON)."""


class Settings:
    def __init__(self, head_word, tail_word, alphabet, long_sep, short_sep, version_sep,
                 token_factor, app_type):
        self.head_word = head_word
        self.tail_word = tail_word
        self.alphabet = alphabet
        self.long_sep = long_sep
        self.short_sep = short_sep
        self.version_sep = version_sep
        self.token_factor = token_factor
        self.app_type = app_type

    @staticmethod
    def from_env(env):
        """Reads and checks the codec settings; raises ValueError naming the first bad key."""
        def text(key, length=None, allowed=_PRINTABLE):
            value = env.get(key)
            if value is None or value == "":
                raise ValueError("%s is missing" % key)
            if length is not None and len(value) != length:
                raise ValueError("%s must be %d characters" % (key, length))
            if any(ch not in allowed for ch in value):
                raise ValueError("%s has characters that are not allowed" % key)
            return value

        head = text("QV_HEAD_WORD", 13, _ALNUM)
        tail = text("QV_TAIL_WORD", 13, _ALNUM)
        alphabet = text("QV_MARKER_ALPHABET", 62, _ALNUM)
        if len(set(alphabet)) != 62:
            raise ValueError("QV_MARKER_ALPHABET must hold every letter and digit once")
        factor_text = text("QV_TOKEN_FACTOR")
        if not factor_text.isdigit() or not 1 < int(factor_text) < 5000000:
            raise ValueError("QV_TOKEN_FACTOR must be a whole number from 2 to 4999999")
        return Settings(head, tail, alphabet, text("QV_LONG_SEPARATOR", 3),
                        text("QV_SHORT_SEPARATOR", 2), text("QV_VERSION_SEPARATOR", 1),
                        int(factor_text), text("QV_APP_TYPE"))


class Codec:
    def __init__(self, settings):
        self.s = settings

    # -- symbol splicing ------------------------------------------------------------------

    def add_symbol(self, text):
        n = len(text)
        if n < 3:
            return text + self.s.tail_word
        if n < 6:
            return text[:3] + self.s.head_word + text[3:]
        return text[:3] + self.s.head_word + text[3:n - 3] + self.s.tail_word + text[n - 3:]

    def remove_symbol(self, text):
        """Inverse of add_symbol for texts of six or more characters; None when it does not fit."""
        head, tail = self.s.head_word, self.s.tail_word
        if len(text) < 6 + len(head) + len(tail):
            return None
        if text[3:3 + len(head)] != head or text[-3 - len(tail):-3] != tail:
            return None
        return text[:3] + text[3 + len(head):-3 - len(tail)] + text[-3:]

    @staticmethod
    def b64(text):
        return base64.b64encode(text.encode("utf-8")).decode("ascii")

    @staticmethod
    def b64decode_text(text):
        """The UTF-8 text of standard, padded base64; CodecError otherwise."""
        try:
            return base64.b64decode(text, validate=True).decode("utf-8")
        except (binascii.Error, ValueError):
            raise CodecError("not base64 of UTF-8 text")

    def encrypt(self, text):
        return self.add_symbol(self.b64(self.add_symbol(text)))

    def decrypt(self, token):
        """The text that encrypt() was given, or None."""
        inner = self.remove_symbol(token)
        if inner is None:
            return None
        try:
            plain = base64.b64decode(inner, validate=True).decode("utf-8")
        except (binascii.Error, UnicodeDecodeError):
            return None
        return self.remove_symbol(plain)

    # -- tokens ---------------------------------------------------------------------------

    def x_hash(self, text, ts):
        inner = self.encrypt(text + ts)
        digest = hashlib.sha512(inner.encode("utf-8")).hexdigest()
        return self.encrypt(digest + ts)

    def version_text(self, version):
        return self.s.app_type + self.s.version_sep + version

    def request_headers(self, device_id, version, ts):
        """The six token headers for one millisecond time stamp `ts` (an int)."""
        t = str(ts)
        v = self.version_text(version)
        return [
            ("X-Gc-Token", self.x_hash(device_id + t + str(ts * self.s.token_factor), t)),
            ("x-hash", self.x_hash(device_id + self.s.long_sep + v, t)),
            ("x-hash-2", self.x_hash(device_id + self.s.long_sep + v + self.s.short_sep + t, t)),
            ("x-token", self.x_hash(device_id + t, t)),
            ("x-token-2", self.x_hash(device_id, t)),
            ("x-token-3", self.encrypt(device_id)),
        ]

    def token_time(self, token):
        """The time stamp (int) carried at the end of an x_hash token, or None."""
        plain = self.decrypt(token)
        if plain is None or len(plain) <= 128:
            return None
        digest, ts = plain[:128], plain[128:]
        if any(ch not in "0123456789abcdef" for ch in digest) or not ts.isdigit():
            return None
        return int(ts)

    # -- payloads -------------------------------------------------------------------------

    def encode(self, json_text, draws=None):
        """Encodes JSON text. `draws`, when given, is an iterator of the random whole numbers
        to use in order: the cut (0..41), the filler length (0..61), then one per filler
        character (0..61)."""
        rng = random.SystemRandom()
        pick = (lambda bound: next(draws)) if draws is not None else rng.randrange
        b = self.b64(json_text)
        cut = pick(42) + 2
        length = pick(62)
        filler = "".join(self.s.alphabet[pick(62)] for _ in range(length))
        if len(b) < cut:
            raise CodecError("payload shorter than the cut")
        return b[:cut] + filler + b[cut:] + self.s.alphabet[cut] + self.s.alphabet[length]

    def decode(self, text, object_pairs_hook=None):
        """The parsed JSON value, None when the head or the rest is empty; CodecError when
        the text is malformed. `object_pairs_hook` is handed to json.loads (list keeps the
        field order)."""
        if len(text) < 2:
            raise CodecError("no markers")
        cut = self.s.alphabet.find(text[-2])
        length = self.s.alphabet.find(text[-1])
        if cut < 0 or length < 0:
            raise CodecError("marker outside the alphabet")
        body = text[:-2]
        if cut > len(body) or cut + length > len(body):
            raise CodecError("markers point past the end")
        head, rest = body[:cut], body[cut + length:]
        if not head or not rest:
            return None
        try:
            raw = base64.b64decode(head + rest, validate=True)
        except (binascii.Error, ValueError):
            raise CodecError("invalid base64")
        try:
            plain = raw.decode("utf-8")
        except UnicodeDecodeError:
            raise CodecError("invalid UTF-8")
        try:
            return json.loads(plain, object_pairs_hook=object_pairs_hook)
        except ValueError:
            raise CodecError("invalid JSON")


def json_text(value):
    """JSON text as the player writes it: compact, non-ASCII kept, field order kept."""
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"))

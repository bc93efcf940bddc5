#!/usr/bin/env python3
"""Writes the seed corpora for the save-file and preference fuzzers.

The valid save files carry digests made with the default build key; with another key they
are simply edited files, which is still a useful seed."""
import hashlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
KEY = sys.argv[1] if len(sys.argv) > 1 else "tavrilon"
ORDER = ["userName", "ProfileImageId", "Level", "GamePlayed", "gameWon", "gameLoses", "UserCoins",
         "LevelUnlocked", "isPlayerUnlocked", "DoneRating", "hashedSaveData"]


def record(**fields):
    r = {"userName": "Guest", "ProfileImageId": 0, "Level": 1, "GamePlayed": 0, "gameWon": 0, "gameLoses": 0,
         "UserCoins": 2000, "LevelUnlocked": 1, "isPlayerUnlocked": [True, True, True], "DoneRating": False,
         "hashedSaveData": ""}
    r.update(fields)
    return {k: r[k] for k in ORDER}


def render(r):
    return json.dumps(r, indent=4, ensure_ascii=False)


def digest(r):
    copy = record(UserCoins=r["UserCoins"], LevelUnlocked=r["LevelUnlocked"], isPlayerUnlocked=r["isPlayerUnlocked"],
                  ProfileImageId=r["ProfileImageId"], gameWon=r["gameWon"], GamePlayed=r["GamePlayed"],
                  DoneRating=r["DoneRating"])
    return "".join("%X" % b for b in hashlib.sha256((render(copy) + KEY).encode("utf-8")).digest())


def signed(**fields):
    r = record(**fields)
    r["hashedSaveData"] = digest(r)
    return r


def write(folder, name, data):
    path = os.path.join(HERE, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def save_seeds():
    default = render(signed())
    rich = render(signed(userName="Mira ♠", ProfileImageId=5, Level=3, GamePlayed=41, gameWon=17, gameLoses=9,
                         UserCoins=2147483000, LevelUnlocked=7, isPlayerUnlocked=[True, False, True],
                         DoneRating=True))
    write("savefile", "valid_default.json", default)
    write("savefile", "valid_rich.json", rich)
    write("savefile", "valid_int_min.json", render(signed(UserCoins=-2147483648)))
    write("savefile", "valid_compact.json", json.dumps(signed(UserCoins=5)))
    write("savefile", "bom_valid.json", b"\xef\xbb\xbf" + default.encode())
    write("savefile", "bom_only.json", b"\xef\xbb\xbf")
    write("savefile", "empty.json", "")
    write("savefile", "truncated_half.json", rich[: len(rich) // 2])
    write("savefile", "truncated_last_brace.json", rich[:-1])
    tampered = signed(UserCoins=2000)
    tampered["UserCoins"] = 999999
    write("savefile", "tampered_coins.json", render(tampered))
    lower = signed()
    lower["hashedSaveData"] = lower["hashedSaveData"].lower()
    write("savefile", "digest_lowercase.json", render(lower))
    write("savefile", "only_name.json", '{"userName": "Solo"}')
    write("savefile", "wrong_kind_coins.json", default.replace('"UserCoins": 2000', '"UserCoins": "2000"'))
    write("savefile", "wrong_kind_name.json", default.replace('"userName": "Guest"', '"userName": null'))
    write("savefile", "wrong_kind_list.json", default.replace("true,", "1,", 1))
    write("savefile", "float_coins.json", default.replace('"UserCoins": 2000', '"UserCoins": 2000.0'))
    write("savefile", "huge_coins.json", default.replace('"UserCoins": 2000', '"UserCoins": 2147483648'))
    write("savefile", "huge_unsigned.json", default.replace('"UserCoins": 2000', '"UserCoins": 18446744073709551615'))
    write("savefile", "huge_digits.json", default.replace('"UserCoins": 2000', '"UserCoins": ' + "9" * 400))
    write("savefile", "password_member.json", default.replace("{", '{\n    "Password": "aaaaaaaa",', 1))
    write("savefile", "deep_nesting.json", '{"x": ' + "[" * 5000 + "]" * 5000 + ', "Level": 2}')
    write("savefile", "deep_unclosed.json", "[" * 20000)
    write("savefile", "invalid_utf8_name.json", default.encode().replace(b"Guest", b"Gu\xc3\x28st"))
    write("savefile", "overlong_utf8.json", default.encode().replace(b"Guest", b"\xc0\xafGuest"))
    write("savefile", "top_array.json", "[" + default + "]")
    write("savefile", "duplicate_coins.json", default.replace('"UserCoins": 2000', '"UserCoins": 2000, "UserCoins": 9'))


def prefs_seeds():
    write("prefs", "valid.json", json.dumps({"RewardKey": 1, "RemoveAds": 0, "UserConsent": 1, "Privacy": 1}, indent=4))
    write("prefs", "limits.json", '{"a": 2147483647, "b": -2147483648}')
    write("prefs", "out_of_range.json", '{"a": 2147483648, "b": -2147483649, "c": 18446744073709551615}')
    write("prefs", "wrong_kinds.json", '{"a": "1", "b": 1.5, "c": true, "d": null, "e": [1], "f": {"g": 1}}')
    write("prefs", "truncated.json", '{"RewardKey": 1, "Remo')
    write("prefs", "empty.json", "")
    write("prefs", "bom.json", b"\xef\xbb\xbf" + b'{"RewardKey": 0}')
    write("prefs", "deep_nesting.json", '{"x": ' + "[" * 5000 + "]" * 5000 + "}")
    write("prefs", "invalid_utf8_key.json", b'{"\xff\xfe": 1}')
    write("prefs", "top_array.json", "[1, 2, 3]")
    write("prefs", "huge_digits.json", '{"a": ' + "9" * 400 + "}")


save_seeds()
prefs_seeds()

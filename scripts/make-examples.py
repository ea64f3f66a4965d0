#!/usr/bin/env python3
"""Writes the sample files under examples/: small text databases in German and English
(with the end marker last), a car index and a car encyclopedia. All content is invented
for this project."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "examples")
END_MARKER = 99999999


def text_db(entries, code_page="cp1252"):
    count = len(entries)
    index = struct.pack("<ii", count, 0)
    texts = b""
    offset = 8 * count + 8
    for entry_id, text in entries:
        data = text.encode(code_page)
        index += struct.pack("<ii", entry_id, offset)
        texts += data + b"\0"
        offset += len(data) + 1
    return index + texts


def car_file(record_size, names):
    records = []
    for k in range(len(names) + 2):
        record = bytearray(record_size)
        record[0] = 0x2D
        # Invented record data before the name field; the probe bytes of the first
        # record (164, 168, 200) stay 0.
        for i in range(1, 96):
            record[i] = (k * 7 + i) % 251 + 1
        if 1 <= k <= len(names):
            name = names[k - 1].encode("cp1252")[:32]
            record[96:96 + len(name)] = name
        records.append(bytes(record))
    return b"".join(records)


GERMAN = [
    (100, "Neues Spiel"), (101, "Spiel laden"), (102, "Optionen"), (103, "Beenden"),
    (200, "Rennen gewonnen!"), (201, "Rennen verloren"), (202, "Runde %d von %d"),
    (300, "Höchstgeschwindigkeit"), (301, "Beschleunigung"), (302, "Straßenlage"),
    (400, "<B>Achtung:</B> Ölspur in Kurve 3"), (500, "Fahrzeughersteller"),
    (-1, ""), (END_MARKER, "ENDE"),
]
ENGLISH = [
    (100, "New game"), (101, "Load game"), (102, "Options"), (103, "Quit"),
    (200, "Race won!"), (201, "Race lost"), (202, "Lap %d of %d"),
    (300, "Top speed"), (301, "Acceleration"), (302, "Handling"),
    (400, "<B>Caution:</B> oil on the track in turn 3"), (500, "Car makers"),
    (-1, ""), (END_MARKER, "END"),
]
# A quarter of the way: some entries still English, one misspelt ("Wyścigg"), for spelling.
POLISH = [
    (100, "Nowa gra"), (101, "Wczytaj grę"), (102, "Opcje"), (103, "Quit"),
    (200, "Wyścigg wygrany!"), (201, "Nie można zapisać pliku"), (202, "Okrążenie %d z %d"),
    (300, "Ścieżka: swój katalog"), (301, "Otwórz"), (302, "Handling"),
    (400, "<B>Uwaga:</B> olej na torze w zakręcie 3"), (500, "Producenci samochodów"),
    (-1, ""), (END_MARKER, "KONIEC"),
]
CARS = ["Strela GT", "Kestrel 900", "Vanta Roadster", "Orsa Coupé", "Lumen RS", "Tarva Estate"]
CYCLOPEDIA = ["Strela GT (1998)", "Kestrel 900 Turbo", "Vanta Roadster Spyder", "Orsa Coupé 2.0"]


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("textdb_de.def", text_db(GERMAN))
    write("textdb_en.def", text_db(ENGLISH))
    write("textdb_pl.def", text_db(POLISH, "cp1250"))
    write("carindex.def", car_file(164, CARS))
    write("carcyclopedia.def", car_file(200, CYCLOPEDIA))

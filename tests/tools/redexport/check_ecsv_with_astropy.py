#!/usr/bin/python3
"""redexport's ECSV read back by astropy and checked against astropy's own
conversion of the same instants.

The script makes its own fixtures in a fresh temporary folder: a night from
nightgen reduced by photred (solar time UT+1, past midnight), and a small
hand-written report in zone UT+3 whose lines fall on the UTC day before its
date and on the day after.  redexport writes each as ECSV; astropy must read
it with its units, and its JD_UTC, HJD_UTC and BJD_TDB columns must match
astropy's conversion of the UTC instants that this script works out from the
report's date, zone and hours by itself (within 50 microseconds), its
airmasses astropy's altitude through Hardie's formula.

Usage: check_ecsv_with_astropy.py NIGHTGEN PHOTRED REDEXPORT

Without astropy the check fails: it is what the check is for.
"""
import datetime
import os
import re
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import astropy.units as u
    from astropy.coordinates import AltAz, EarthLocation, SkyCoord
    from astropy.table import Table
    from astropy.time import Time
    from astropy.utils import iers
except ImportError as error:
    sys.exit(f"astropy is needed for this check (Debian: python3-astropy): {error}")

# No network: the IERS table that comes with astropy covers the fixtures' dates.
iers.conf.auto_download = False
iers.conf.auto_max_age = None

TIME_TOLERANCE_S = 50e-6
AIRMASS_TOLERANCE = 1e-4  # 4 decimals written

SITE = {"lat": 48.52, "lon": 9.06, "height": 420.0}
MAIN = ("09:28:40.5", "+40:12:30")
COMPARISON = ("09:33:12.8", "+41:02:15")

DESCRIPTION = """[site]
name = "Check site"
latitude = {lat}
longitude = {lon}
height = {height}
dut1 = {dut1}

[observer]
code = "TST01"

[stars.12]
name = "CHECK-12"
ra = "{main[0]}"
dec = "{main[1]}"

[stars.15]
name = "CHECK-15"
ra = "{comparison[0]}"
dec = "{comparison[1]}"
magnitudes = {{ V = 8.91 }}
"""


def description(dut1):
    """The night's description, with astropy's UT1-UTC of the night (s), so
    that both sides turn the Earth alike for the altitudes."""
    return DESCRIPTION.format(dut1=f"{dut1:.4f}", main=MAIN, comparison=COMPARISON, **SITE)

# Zone UT+3 on 2 February 2013: 1.5 h is 22:30 UTC on the 1st, 25.25 h is
# 22:15 UTC on the 2nd, one line is UNDEFINED, and at 15.1 h both stars pass
# below the pole, under 3 degrees of altitude.
HAND_REPORT = (
    "\r\n"
    "DATE:  2-FEB-2013    TIME STORED: SOLAR,  ZONE UT+3\r\n"
    "MAIN Star No.  12    COMPARISON Star No.  15    FILTER  V\r\n"
    "    1  1.50000    1.20000\r\n"
    "    2  1.60000  UNDEFINED\r\n"
    "    3 12.00000    1.21000\r\n"
    "    4 15.10000    1.20500\r\n"
    "    5 25.25000    1.19000\r\n"
)

MONTHS = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC"
COLUMNS = ["section", "filter", "line", "hours", "JD_UTC", "HJD_UTC", "BJD_TDB", "ratio", "delta_mag",
           "delta_mag_err", "airmass_main", "airmass_comparison"]
UNITS = {"hours": u.h, "JD_UTC": u.d, "HJD_UTC": u.d, "BJD_TDB": u.d, "delta_mag": u.mag, "delta_mag_err": u.mag}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def report_instants(path):
    """The UTC of every data line of a solar-time report, from its own text:
    the date at 0 h of the zone, plus the hours, less the zone's offset."""
    instants = []
    date = zone = None
    with open(path, "rb") as f:
        for raw in f.read().split(b"\r\n"):
            line = raw.decode("ascii")
            if line.startswith("DATE: "):
                day, month, year = line[6:8], line[9:12], line[13:17]
                date = datetime.datetime(int(year), MONTHS.index(month) // 3 + 1, int(day))
                label = line.split("ZONE ")[1]
                zone = 0 if label == "UT" else int(label[3:])
            elif re.match(r"^ *\d+ *-?\d+\.\d{5}", line) and not line.startswith("MAIN"):
                match = re.match(r"^(.{5})( *-?\d+\.\d{5})", line)
                hours = float(match.group(2))
                instants.append(date + datetime.timedelta(hours=hours - zone))
    return instants


def hardie(altitude_deg):
    s = 1 / np.sin(np.radians(altitude_deg)) - 1
    return 1 + s - 0.0018167 * s - 0.002875 * s**2 - 0.0008083 * s**3


def seconds_off(column, expected):
    """Column minus an astropy Time's JD, in seconds, keeping its two parts apart."""
    return ((np.asarray(column, dtype=float) - expected.jd1) - expected.jd2) * 86400


def text_seconds_off(texts, expected):
    """The same from the numbers as written, whole days and fraction apart:
    a float64 holds a Julian date only to about 20 microseconds."""
    whole = np.array([float(t.split(".")[0]) for t in texts])
    fraction = np.array([float("0." + t.split(".")[1]) for t in texts])
    return ((whole - expected.jd1) + (fraction - expected.jd2)) * 86400


def written_columns(ecsv):
    """The columns of the ECSV's rows as text."""
    with open(ecsv) as f:
        rows = [line.rstrip("\n").split(",") for line in f if not line.startswith("#")]
    return {name: [row[i] for row in rows[1:]] for i, name in enumerate(rows[0])}


def check(ecsv, report, label):
    table = Table.read(ecsv, format="ascii.ecsv")
    if table.colnames != COLUMNS:
        fail(f"{label}: columns {table.colnames}")
        return
    for name, unit in UNITS.items():
        if table[name].unit != unit:
            fail(f"{label}: {name} has unit {table[name].unit}, not {unit}")
    for name in ("JD_UTC", "HJD_UTC", "BJD_TDB"):
        scale = name.split("_")[1]
        if scale not in table[name].description:
            fail(f"{label}: the description of {name} does not name {scale}")

    instants = report_instants(report)
    if len(instants) != len(table):
        fail(f"{label}: {len(table)} rows for {len(instants)} report lines")
        return
    location = EarthLocation.from_geodetic(SITE["lon"] * u.deg, SITE["lat"] * u.deg, SITE["height"] * u.m)
    star = SkyCoord(MAIN[0], MAIN[1], unit=(u.hourangle, u.deg), frame="icrs")
    comparison = SkyCoord(COMPARISON[0], COMPARISON[1], unit=(u.hourangle, u.deg), frame="icrs")
    utc = Time([i.isoformat() for i in instants], scale="utc", location=location)
    bjd = utc.tdb + utc.light_travel_time(star, "barycentric")
    hjd = utc + utc.light_travel_time(star, "heliocentric")
    written = written_columns(ecsv)
    for name, expected in (("JD_UTC", utc), ("HJD_UTC", hjd.utc), ("BJD_TDB", bjd.tdb)):
        read = np.max(np.abs(seconds_off(table[name], expected)))
        exact = np.max(np.abs(text_seconds_off(written[name], expected)))
        print(f"{label}: {name} differs from astropy by at most {exact * 1e6:.2f} us as written, "
              f"{read * 1e6:.1f} us as read into float64")
        if not (read <= TIME_TOLERANCE_S and exact <= TIME_TOLERANCE_S):
            fail(f"{label}: {name} differs from astropy by {max(read, exact) * 1e6:.1f} us")

    frame = AltAz(obstime=utc, location=location)  # no pressure: no refraction
    for name, target in (("airmass_main", star), ("airmass_comparison", comparison)):
        altitude = target.transform_to(frame).alt.deg
        column = table[name]
        masked = np.ma.getmaskarray(column)
        if np.any(masked != (altitude < 3)):
            fail(f"{label}: {name} is empty other than exactly below 3 degrees of altitude")
            continue
        worst = np.max(np.abs(np.asarray(column[~masked], dtype=float) - hardie(altitude[~masked])), initial=0)
        print(f"{label}: {name} differs from astropy + Hardie by at most {worst:.2e} ({np.sum(masked)} below 3 deg)")
        if not worst <= AIRMASS_TOLERANCE:
            fail(f"{label}: {name} differs from astropy + Hardie by {worst:.2e}")

    undefined = [i for i, r in enumerate(table["ratio"]) if np.ma.is_masked(r)]
    for i in undefined:
        if not np.ma.is_masked(table["delta_mag"][i]):
            fail(f"{label}: row {i + 1} has no ratio but a delta_mag")
    return len(undefined)


# Small numbers of the metadata, which a careless writer gives in exponent
# form that YAML 1.1 reads as strings: UT1-UTC of 50 us, a star 0.036" from
# the equator.
SMALL_VALUES = DESCRIPTION.replace('dec = "{main[1]}"', 'dec = "+00:00:00.036"')


# A report's name holds what the file system allows: here a Latin-1 byte
# (no UTF-8) and U+0080, which YAML counts as unprintable.
ODD_NAME = b"hand\xe9\xc2\x80.red"


def check_meta(ecsv, label):
    """astropy reads the site and the stars in the metadata as numbers, and
    the report's name as its Latin-1 and Unicode characters."""
    meta = Table.read(ecsv, format="ascii.ecsv").meta
    if meta["report"] != "hand\xe9\x80.red":
        fail(f"{label}: the metadata holds the report's name as {meta['report']!r}")
    site, stars = meta["site"], meta["stars"]
    expected = [(site["dut1_s"], 0.00005), (site["latitude_deg"], SITE["lat"]), (stars[0]["dec_deg"], 0.036 / 3600)]
    for value, want in expected:
        if not isinstance(value, float) or abs(value - want) > 1e-12:
            fail(f"{label}: the metadata holds {value!r} ({type(value).__name__}) for {want}")


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, errors="replace", **kwargs)
    if result.returncode != 0:
        sys.exit(f"{' '.join(map(os.fsdecode, args))} failed ({result.returncode}): {result.stdout}{result.stderr}")
    return result


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    nightgen, photred, redexport = (os.path.abspath(p) for p in sys.argv[1:])
    with tempfile.TemporaryDirectory() as work:
        for name, night in (("night", "1996-03-12T23:00"), ("hand", "2013-02-02T00:00")):
            with open(os.path.join(work, f"{name}.toml"), "w") as f:
                f.write(description(float(Time(night, scale="utc").delta_ut1_utc)))
        run([nightgen, "--seed", "7", "--start", "22:40", "--hours", "2.5", "night.obs"], cwd=work)
        answers = "0\n3e-8\n3e-8\n12\n15\n7\nB\ny\nV\nn\n"
        with open(os.path.join(work, "answers.txt"), "w") as f:
            f.write(answers)
        with open(os.path.join(work, "answers.txt")) as f:
            run([photred, "night.obs", "night.red"], cwd=work, stdin=f)
        with open(os.path.join(work, "hand.red"), "wb") as f:
            f.write(HAND_REPORT.encode("ascii"))
        for name in ("night", "hand"):
            run([redexport, "--config", f"{name}.toml", f"{name}.red", "-o", f"{name}.ecsv"], cwd=work)
            check(os.path.join(work, f"{name}.ecsv"), os.path.join(work, f"{name}.red"), name)
        with open(os.path.join(work, "small.toml"), "w") as f:
            f.write(SMALL_VALUES.format(dut1="0.00005", main=MAIN, comparison=COMPARISON, **SITE))
        os.link(os.path.join(work, "hand.red"), os.path.join(os.fsencode(work), ODD_NAME))
        run([os.fsencode(redexport), b"--config", b"small.toml", ODD_NAME, b"-o", b"small.ecsv"], cwd=work)
        check_meta(os.path.join(work, "small.ecsv"), "small values")
    if failures:
        sys.exit(f"{len(failures)} check(s) failed")
    print("redexport's ECSV agrees with astropy")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
# Writes the sun and moon table the tide tests compare the low-precision risings and settings
# with (tests/tides/sun_moon.txt), from PyEphem (Debian's python3-ephem), run once and its
# output committed:  tools/sunmoon_table.py > tests/tides/sun_moon.txt
#
# Events are the centre of the body crossing -0:50 (refraction and the sun's semi-diameter as
# one horizon), seen from sea level without an atmosphere of ephem's own (pressure 0), as the
# system's search defines them. For each place and date of the local day (zone whole hours
# from the longitude): the sunrise after local midnight and the sunset after it, and the first
# moonrise and moonset after local midnight with their own local dates (the moon's found by a
# scan of its altitude, so that a day without either still has the next ones).
#
# Lines: kind latitude longitude(east) zone(s) date(DDMMYY) sunrise sunset
#        moonrise-date moonrise moonset-date moonset
# times HHMMSS local, "-" where the day has no such event; kind "day" for the table of
# 8 latitudes x 24 dates, "moon" for days found at a high latitude whose moonrise, moonset or
# both fall on another day.
import math
import ephem

LATITUDES = [-55, -40, -25, -10, 0, 15, 35, 60]
LONGITUDES = [-150, -70, 20, 120, -30, 75, 140, 10]
MOON_LATITUDE, MOON_LONGITUDE = 63, 15


def observer(lat, lon):
    o = ephem.Observer()
    o.lat, o.lon = str(lat), str(lon)
    o.elevation = 0
    o.pressure = 0
    o.horizon = '-0:50'
    return o


def local(t, zone):
    """DDMMYY and HHMMSS of an ephem date in a zone (seconds), rounded to the second."""
    y, mo, d, h, mi, s = ephem.Date(t + zone * ephem.second).tuple()
    x = ephem.Date((y, mo, d, h, mi, round(s)))  # carries a rounded 60 s into the minute
    y, mo, d, h, mi, s = x.tuple()
    return '%02d%02d%02d' % (d, mo, y % 100), '%02d%02d%02d' % (h, mi, int(round(s)) % 60)


def event(o, body, start, rising):
    o.date = start
    try:
        return (o.next_rising if rising else o.next_setting)(body, use_center=True)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None


def crossing(o, body, start, rising):
    """The first crossing of the horizon after start, scanned by 5 minutes for 40 days, to 1 s."""
    def alt(t):
        o.date = t
        body.compute(o)
        return float(body.alt) - float(o.horizon)

    step = 5 * ephem.minute
    t, a = start, alt(start)
    while t < start + 40:
        u, b = t + step, alt(t + step)
        if (a < 0 <= b) if rising else (a >= 0 > b):
            lo, hi = t, u
            while hi - lo > ephem.second / 4:
                mid = (lo + hi) / 2
                if (alt(mid) >= 0) == rising:
                    hi = mid
                else:
                    lo = mid
            return ephem.Date(hi)
        t, a = u, b
    return None


def row(kind, lat, lon, date):
    zone = int(round(lon / 15.0)) * 3600
    y, m, d = date
    midnight = ephem.Date((y, m, d)) - zone * ephem.second
    end = midnight + 1
    o = observer(lat, lon)
    rise = event(o, ephem.Sun(), midnight, True)
    rise = rise if rise is not None and rise <= end else None
    sset = event(o, ephem.Sun(), rise if rise is not None else midnight, False)
    sset = sset if sset is not None and sset <= end else None
    mrise = crossing(o, ephem.Moon(), midnight, True)
    mset = crossing(o, ephem.Moon(), midnight, False)
    cells = [kind, str(lat), str(lon), str(zone), '%02d%02d%02d' % (d, m, y % 100)]
    cells += [local(rise, zone)[1] if rise is not None else '-', local(sset, zone)[1] if sset is not None else '-']
    for t in (mrise, mset):
        cells += list(local(t, zone)) if t is not None else ['-', '-']
    return ' '.join(cells)


def main():
    print('# Sun and moon events from PyEphem %s by tools/sunmoon_table.py: centre at -0:50,' % ephem.__version__)
    print('# pressure 0. kind latitude longitude(east) zone(s) date sunrise sunset moonrise-date')
    print('# moonrise moonset-date moonset (local HHMMSS, "-" none on the day).')
    for i, (lat, lon) in enumerate(zip(LATITUDES, LONGITUDES)):
        for k in range(24):
            year = 2005 + (k + 5 * i) % 24
            print(row('day', lat, lon, (year, k // 2 + 1, 3 if k % 2 == 0 else 18)))
    # Days of 2025 at a high latitude whose moonrise, moonset or both are not on the day.
    wanted = {'rise': 2, 'set': 2, 'both': 2}
    day = ephem.Date((2025, 1, 1))
    while any(wanted.values()) and day < ephem.Date((2027, 1, 1)):
        y, m, d = day.tuple()[:3]
        line = row('moon', MOON_LATITUDE, MOON_LONGITUDE, (y, m, d))
        cells = line.split()
        date = cells[5 - 1]
        other_rise, other_set = cells[7] != date, cells[9] != date
        which = 'both' if other_rise and other_set else 'rise' if other_rise else 'set' if other_set else None
        if which and wanted[which] and '-' not in cells:
            wanted[which] -= 1
            print(line)
        day = ephem.Date(day + 1)


if __name__ == '__main__':
    main()

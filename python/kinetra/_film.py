"""The Film object: argument forms, and pandas and xarray around the compiled reader."""

import datetime as _dt
import functools
import operator
import os

import numpy as np

from . import _kinetra

__all__ = ["Film", "open"]

_DAY_ZERO = np.datetime64("1899-12-30T00:00", "m")
_ELEMENT_QUANTITIES = ("temperature", "humidity", "vapour_pressure", "water_content", "dewpoint")
_LONG_NAMES = {
    "temperature": "temperature",
    "humidity": "relative humidity",
    "vapour_pressure": "vapour pressure",
    "water_content": "water content",
    "dewpoint": "dewpoint",
    "air_temperature_1": "air temperature, side 1 (exterior)",
    "air_temperature_2": "air temperature, side 2 (interior)",
    "humidity_1": "relative humidity, side 1 (exterior)",
    "humidity_2": "relative humidity, side 2 (interior)",
    "radiation_1": "radiation, side 1 (exterior)",
    "radiation_2": "radiation, side 2 (interior)",
    "rain_1": "rain, side 1 (exterior)",
    "rain_2": "rain, side 2 (interior)",
    "long_wave_1": "long-wave radiation, side 1 (exterior)",
    "long_wave_2": "long-wave radiation, side 2 (interior)",
}


def open(path, *, absolute_years=False):
    """Opens the film at ``path`` and returns a :class:`Film` (also a context manager).

    ``absolute_years`` shows the film's dates in its own years; without it they start in the
    year 2001, as the viewer and the command-line tool show them. Raises :class:`FilmError`
    (an ``OSError``) with the reader's message when the file cannot be read as a film.
    """
    return Film(path, absolute_years=absolute_years)


def _film_day(value, name):
    """A date argument (text ``YYYY-MM-DDThh:mm``, datetime, numpy.datetime64) as days since
    1899-12-30; None stays None. A 29 February is refused: the film never shows one."""
    if value is None:
        return None
    if not isinstance(value, (str, np.datetime64, _dt.date)):
        raise TypeError(f"{name} must be a date (text YYYY-MM-DDThh:mm, datetime or "
                        f"numpy.datetime64), not {type(value).__name__}")
    try:
        minute = np.datetime64(value, "m")
    except ValueError:
        raise ValueError(f'{name} "{value}" is no date YYYY-MM-DDThh:mm') from None
    if np.isnat(minute):
        raise ValueError(f"{name} is no date")
    if str(minute)[4:10] == "-02-29":
        raise ValueError(f'{name} "{value}": the film calendar has no 29 February')
    return float((minute - _DAY_ZERO) / np.timedelta64(1, "D"))


def _units(names, ip):
    """The display units of the quantities among `names`, of depth and of hours."""
    units = {**_kinetra.units(not ip), "duration": "h"}
    return {name: units[name] for name in ("depth", "hours", *names) if name in units}


def _table(columns, index_name, index, attrs):
    """A pandas DataFrame indexed by ``index`` when pandas can be imported, else a dict of the
    columns, the index under ``index_name`` and the attributes."""
    try:
        import pandas as pd
    except ImportError:
        return {index_name: index, **columns, **attrs}
    frame = pd.DataFrame(columns, index=pd.Index(index, name=index_name))
    frame.attrs.update(attrs)
    return frame


class Film:
    """One open film. Made by :func:`kinetra.open`; ``with`` closes it.

    Step selections: ``step`` is an index or a slice of the stored steps (0 is the first);
    ``start`` and ``stop`` are dates (both included) as the film shows them. Element selections:
    ``element`` is an index (negative: from surface 2), a slice or a list; ``depth`` a position
    in cm from surface 1 (or a list of them), meaning the element whose span holds it.
    """

    def __init__(self, path, *, absolute_years=False):
        self._core = _kinetra.Film(os.fspath(path), bool(absolute_years))

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def close(self):
        """Closes the film file; any later read raises ValueError."""
        self._core.close()

    @property
    def closed(self):
        return self._core.closed

    @property
    def path(self):
        return self._core.path

    def __len__(self):
        """The number of stored steps."""
        return self._core.step_count

    def __repr__(self):
        name = os.path.basename(self.path)
        if self.closed:
            return f"<kinetra.Film {name!r} (closed)>"
        info = self.info
        dates = "{} to {}".format(info["first_date"], info["last_date"])
        return (f"<kinetra.Film {name!r}: {info['steps']} steps of {info['time_step']:g} h, "
                f"{dates}, {len(info['elements']['centre'])} elements in "
                f"{len(info['layers'])} layers>")

    @property
    def info(self):
        """What the film is: ``path``, ``title``, ``location``, ``steps``, ``first_date`` and
        ``last_date`` (as shown), ``start_date`` (the film's own hour 0), ``total_hours``,
        ``time_step`` (hours), ``layers`` (each ``name``, ``thickness`` in cm, ``density`` in
        kg/m³, ``elements``, ``colour`` as "#rrggbb"), ``elements`` (arrays ``centre``,
        ``lower``, ``upper`` in cm, ``layer`` index, ``density``) and the SI ``units``."""
        return self._core.info()

    @property
    def hours(self):
        """Elapsed film hours of every stored step (float64)."""
        return self._times["hours"]

    @property
    def dates(self):
        """The date of every stored step (datetime64[m]) on the film calendar: 365-day years,
        never a 29 February."""
        return self._times["dates"]

    @functools.cached_property
    def _times(self):
        # Both in one pass over the film, the first time either is asked for.
        return self._core.scan([], [], False, 0, len(self), 1, None, None, False)

    @property
    def depth(self):
        """Element centres in cm from surface 1."""
        return self.info["elements"]["centre"]

    def values(self, quantity, *, step=None, start=None, stop=None, element=None, depth=None,
               ip=False):
        """The values of one quantity, steps x elements (float32), in display units.

        ``quantity``: "temperature" (°C), "humidity" (relative, %), "vapour_pressure" (hPa),
        "water_content" (kg/m³) or "dewpoint" (°C); °F, psi and lb/ft³ with ``ip=True``. An
        integer ``step`` or ``element`` (or a single ``depth``) drops that axis.
        """
        rows = self._steps(step, start, stop)
        columns, one_element = self._columns(element, depth)
        table = self._core.scan([quantity], columns, False, *rows, ip)[quantity]
        if one_element:
            table = table[:, 0]
        return table[0] if isinstance(rows, _OneStep) else table

    def course(self, *, element=None, depth=None, start=None, stop=None, ip=False):
        """The course of one element over every stored step (or those of a period).

        A pandas DataFrame indexed by date, with the columns ``hours``, ``duration`` (hours each
        step holds), ``temperature``, ``humidity``, ``vapour_pressure``, ``water_content`` and
        ``dewpoint`` in display units, and ``attrs`` naming the element, its ``depth`` (centre,
        cm), ``layer`` and ``units``. Without pandas, a dict of the same arrays, ``date`` and
        those attributes.
        """
        index = self._element(element, depth)
        course = self._core.course(index, self._day(start, "start"), self._day(stop, "stop"), ip)
        dates = course.pop("dates")
        return _table(course, "date", dates, self._element_attrs(index, _units(course, ip)))

    def boundary(self, *, step=None, start=None, stop=None, ip=False):
        """The climate on both sides per step: air temperature, relative humidity, radiation
        and rain (long-wave radiation in result folders) on side 1 (surface 1, the exterior)
        and side 2. A pandas DataFrame indexed by date (columns ``hours``,
        ``air_temperature_1``, ...), else a dict of arrays."""
        scan = self._core.scan([], [], True, *self._steps(step, start, stop), ip)
        dates = scan.pop("dates")
        return _table(scan, "date", dates, {"units": _units(scan, ip)})

    def to_xarray(self, *, step=None, start=None, stop=None, ip=False):
        """An xarray.Dataset over (time, depth) of every element quantity, with the climate
        series over time, read in one pass. Units and names are attributes of each variable;
        the layers are a coordinate along depth and attributes of the dataset. The dataset
        writes to NetCDF with ``to_netcdf``."""
        import xarray as xr

        info = self.info
        scan = self._core.scan(list(_ELEMENT_QUANTITIES), list(range(len(info["elements"]["centre"]))),
                               True, *self._steps(step, start, stop), ip)
        hours = scan.pop("hours")
        dates = scan.pop("dates")
        units = _units(scan, ip)
        data = {}
        for name, values in scan.items():
            dims = ("time", "depth") if name in _ELEMENT_QUANTITIES else "time"
            data[name] = (dims, values, {"units": units[name], "long_name": _LONG_NAMES[name]})
        elements = info["elements"]
        layers = info["layers"]
        centres = elements["centre"] / 2.54 if ip else elements["centre"]
        coords = {
            "time": ("time", dates, {"long_name": "date on the film calendar (no 29 February)"}),
            "hours": ("time", hours, {"units": "h", "long_name": "film hours since hour 0"}),
            "depth": ("depth", centres,
                      {"units": units["depth"], "long_name": "element centre from surface 1"}),
            "layer": ("depth", np.array([layers[k]["name"] for k in elements["layer"]], dtype=object),
                      {"long_name": "layer of the element"}),
        }
        attrs = {
            "title": info["title"],
            "location": info["location"],
            "source": info["path"],
            "time_step_hours": info["time_step"],
            "calendar": "365-day film calendar: dates never fall on 29 February",
            "layer_names": [layer["name"] for layer in layers],
            "layer_thickness_cm": [layer["thickness"] for layer in layers],
            "layer_density_kg_m3": [layer["density"] for layer in layers],
            "layer_colours": [layer["colour"] for layer in layers],
        }
        return xr.Dataset(data, coords=coords, attrs=attrs)

    def stats(self, start, stop, *, ip=False):
        """Per element statistics of the steps from ``start`` through the first at or after
        ``stop``, as ``kinetra-cli stats`` gives them: ``start``, ``stop`` (the steps' dates),
        ``steps``, ``hours``, ``depth`` and, for "temperature", "dewpoint", "humidity" and
        "water_content", a dict of arrays ``minimum``, ``maximum``, ``mean`` (time-weighted),
        ``p05`` and ``p95`` (nearest rank); ``units``."""
        return _kinetra.statistics(self.path, self._core.absolute_years,
                                   self._day(start, "start"), self._day(stop, "stop"), ip)

    def assess(self, *, element=None, depth=None, speed_class="sensitive", max_class=None,
               decline=None, start=None, stop=None):
        """The VTT mould index and the ASHRAE 160 criterion at one element, as
        ``kinetra-cli assess`` gives them.

        ``speed_class`` and ``max_class`` (default: the speed class) are "very sensitive",
        "sensitive", "medium resistant" or "resistant" (blanks, hyphens or underscores);
        ``decline`` the factor Cmat (default by the speed class). Returns a dict with
        ``maximum_index``, ``maximum_date``, ``passed`` (M <= 3), ``ashrae160_hours`` (flagged),
        ``ashrae160_assessed_hours``, ``ashrae160_unassessed_hours`` (the first 30 days),
        ``ashrae160_passed`` (hours assessed and none flagged) and per step the arrays
        ``dates``, ``hours``, ``temperature`` (°C), ``humidity`` (%), ``index`` (at each date)
        and the ASHRAE 160 means of the 30 days before it (NaN for the first 30 days); the
        element's ``element``, ``depth`` and ``layer``.
        """
        index = self._element(element, depth)
        result = self._core.assess(
            index, _class_name(speed_class), None if max_class is None else _class_name(max_class),
            decline, self._day(start, "start"), self._day(stop, "stop"))
        result.update(self._element_attrs(index, None))
        return result

    def events(self, *, element=None, depth=None, quantity="humidity", above=None, below=None,
               min_hours=0, start=None, stop=None):
        """The periods in which ``quantity`` ("temperature" in °C, "humidity" in %,
        "water_content" in kg/m³) stays strictly ``above`` or ``below`` a threshold at one
        element for at least ``min_hours``, as ``kinetra-cli events`` finds them. A pandas
        DataFrame with the columns ``start``, ``end``, ``hours`` and ``extreme`` (else a dict
        of arrays); ``attrs`` hold the ``total_hours`` and the element."""
        if (above is None) == (below is None):
            raise ValueError("give either above or below")
        index = self._element(element, depth)
        found = self._core.events(index, quantity, above is not None,
                                  float(above if above is not None else below), float(min_hours),
                                  self._day(start, "start"), self._day(stop, "stop"))
        attrs = {"total_hours": found.pop("total_hours"), **self._element_attrs(index, None)}
        try:
            import pandas as pd
        except ImportError:
            return {**found, **attrs}
        frame = pd.DataFrame(found)
        frame.attrs.update(attrs)
        return frame

    def render(self, path, *, step=None, date=None, size=None, ip=False, kfg=None, scale=1):
        """Writes the film picture of one step as the viewer draws it, as ``kinetra-cli
        render`` does: ``.png`` or ``.bmp`` pixels, ``.svg`` or ``.pdf`` lines and texts,
        with the provenance that ``kinetra-cli redo`` reads. ``size`` is (width, height) in
        pixels (default: the ``kfg`` settings file's, else 857 x 600); ``scale`` (1 to 4)
        draws the same layout at that density."""
        width, height = (None, None) if size is None else (int(size[0]), int(size[1]))
        step = None if step is None else operator.index(step)
        _kinetra.render(self.path, self._core.absolute_years, os.fspath(path), step,
                        self._day(date, "date"), width, height, ip,
                        None if kfg is None else os.fspath(kfg), int(scale))

    # The arguments of the compiled scan: first, stop and stride of the step indexes, and the
    # period's dates. An integer step comes back as _OneStep.
    def _steps(self, step, start, stop):
        if step is not None and (start is not None or stop is not None):
            raise ValueError("give either step or start and stop")
        count = len(self)
        dates = (self._day(start, "start"), self._day(stop, "stop"))
        if None not in dates and dates[1] < dates[0]:
            raise ValueError("stop lies before start")
        if step is None:
            return _Steps(0, count, 1, *dates)
        if isinstance(step, slice):
            first, end, stride = step.indices(count)
            if stride < 1:
                raise ValueError("step slices go forward")
            return _Steps(first, end, stride, *dates)
        index = operator.index(step)
        if not -count <= index < count:
            raise ValueError(f"step {index} does not exist (the film has {count})")
        index %= count
        return _OneStep(index, index + 1, 1, *dates)

    # The element indexes, and whether a single one was asked for.
    def _columns(self, element, depth):
        if element is not None and depth is not None:
            raise ValueError("give either element or depth")
        if depth is not None:
            if np.ndim(depth) == 0:
                return [self._core.element(None, float(depth))], True
            return [self._core.element(None, float(d)) for d in depth], False
        count = len(self.info["elements"]["centre"])
        if element is None:
            return list(range(count)), False
        if isinstance(element, slice):
            return list(range(count))[element], False
        if np.ndim(element) == 0:
            return [self._core.element(operator.index(element), None)], True
        return [self._core.element(operator.index(e), None) for e in element], False

    def _day(self, value, name):
        """A date argument as days since 1899-12-30; ValueError when it lies outside the film
        by more than the minute dates are given to."""
        day = _film_day(value, name)
        if day is None:
            return None
        info = self.info
        first, last = _film_day(info["first_date"], name), _film_day(info["last_date"], name)
        if day < first - 0.5 / 1440 or day >= last + 1 / 1440:
            raise ValueError(f"{self.path}: the date {np.datetime64(value, 'm')} lies outside "
                             f"the film ({info['first_date']} to {info['last_date']})")
        return day

    def _element(self, element, depth):
        return self._core.element(None if element is None else operator.index(element),
                                  None if depth is None else float(depth))

    def _element_attrs(self, index, units):
        info = self.info
        attrs = {"element": index, "depth": float(info["elements"]["centre"][index]),
                 "layer": info["layers"][info["elements"]["layer"][index]]["name"]}
        if units is not None:
            attrs["units"] = units
        return attrs


class _Steps(tuple):
    def __new__(cls, first, stop, stride, start_date, stop_date):
        return super().__new__(cls, (first, stop, stride, start_date, stop_date))


class _OneStep(_Steps):
    pass


def _class_name(name):
    return str(name).replace("_", "-")

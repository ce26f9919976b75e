"""Films of one-dimensional heat-and-moisture simulations as numpy arrays.

Open a film (a FID film, a FEX film, a ``.tmp`` film export, or any ``.dat`` table of a
result folder) and read its values, the course of one element, the climate on both sides,
period statistics, the mould index and threshold events, or draw its picture::

    import kinetra
    with kinetra.open("Demo Wall.fid") as f:
        t = f.values("temperature")          # steps x elements, in °C
        c = f.course(depth=27.45)            # pandas DataFrame indexed by date
        m = f.assess(depth=27.45, speed_class="sensitive")

Dates are on the film calendar, which has no 29 February, and read as the film shows them:
from the year 2001 on, or in the film's own years with ``absolute_years=True``. Values are in
SI units unless ``ip=True`` asks for inch-pound units. ``import kinetra`` needs numpy alone;
pandas and xarray are used when a function returns their objects.
"""

from ._film import Film, open
from ._kinetra import FilmError

__all__ = ["Film", "FilmError", "open"]

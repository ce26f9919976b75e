"""Bad files and bad arguments: one-line errors of the right kind, nothing half done."""

import shutil

import numpy as np
import pytest

import kinetra
from conftest import PLASTER_CM


def truncated_header(folder, demo):
    path = folder / "cut.fid"
    path.write_bytes((demo / "Demo Wall.fid").read_bytes()[:300])
    return path


def result_folder_without_tables(folder, demo):
    copy = folder / "roof"
    shutil.copytree(demo / "Demo Membrane Roof", copy)
    for table in copy.iterdir():
        if table.name.lower() != "pointte1.dat":
            table.unlink()
    return copy / "Pointte1.dat"


def garbage(folder, demo):
    path = folder / "noise.fid"
    path.write_bytes(b"not a film at all\n" * 20)
    return path


def unknown_extension(folder, demo):
    path = folder / "wall.txt"
    path.write_text("temperature")
    return path


def missing(folder, demo):
    return folder / "nowhere.fid"


@pytest.mark.parametrize("make", [garbage, truncated_header, result_folder_without_tables,
                                  unknown_extension, missing])
def test_bad_files_raise_film_error_naming_the_file(demo, tmp_path, make):
    path = make(tmp_path, demo)
    with pytest.raises(kinetra.FilmError) as raised:
        kinetra.open(path)
    assert isinstance(raised.value, OSError)
    message = str(raised.value)
    assert str(path) in message and "\n" not in message


BAD_CALLS = [
    ("unknown quantity", lambda f: f.values("pressure"), "none of temperature"),
    ("element outside", lambda f: f.values("temperature", element=999), "does not exist"),
    ("depth outside", lambda f: f.course(depth=-3), "outside the component"),
    ("element and depth", lambda f: f.course(element=1, depth=2), "either element or depth"),
    ("neither element nor depth", lambda f: f.assess(), "either element or depth"),
    ("step outside", lambda f: f.values("temperature", step=10 ** 6), "does not exist"),
    ("step and period", lambda f: f.values("temperature", step=1, start="2002-01-01T00:00"),
     "either step or start"),
    ("backward steps", lambda f: f.values("humidity", step=slice(None, None, -1)), "forward"),
    ("date outside", lambda f: f.values("humidity", start="1999-01-01T00:00"), "outside the film"),
    ("no date", lambda f: f.course(element=0, start="31 Feb"), "is no date"),
    # #29: the film calendar has 365-day years.
    ("leap day", lambda f: f.course(element=0, start="2004-02-29T12:00"), "no 29 February"),
    ("leap day object", lambda f: f.stats(np.datetime64("2008-02-29"), "2009-01-01T00:00"), "no 29 February"),
    ("unknown class", lambda f: f.assess(element=3, speed_class="brave"), "none of very-"),
    ("negative decline", lambda f: f.assess(element=3, decline=-1), "must not be negative"),
    ("no threshold", lambda f: f.events(element=3), "either above or below"),
    ("two thresholds", lambda f: f.events(element=3, above=1, below=2), "either above or below"),
    ("event quantity", lambda f: f.events(element=3, quantity="dewpoint", above=1), "none of"),
    ("stats backwards", lambda f: f.stats("2002-02-01T00:00", "2002-01-01T00:00"), "after start"),
    ("picture type", lambda f: f.render("wall.gif"), ".png, .bmp, .svg or .pdf"),
    ("picture size", lambda f: f.render("wall.png", size=(0, 600)), "must be 1 to"),
    ("step and date", lambda f: f.render("wall.png", step=1, date="2002-01-01T00:00"),
     "exclude each other"),
]


@pytest.mark.parametrize("what, call, text", BAD_CALLS, ids=[c[0] for c in BAD_CALLS])
def test_bad_arguments_raise_value_error(demo, what, call, text):
    film = kinetra.open(demo / "Demo Wall.fid")
    with pytest.raises(ValueError, match=text):
        call(film)
    # The film stays usable.
    assert film.values("temperature", step=0, depth=PLASTER_CM) == film.values(
        "temperature")[0, film.course(depth=PLASTER_CM).attrs["element"]]


def test_a_date_that_is_no_date_object_is_a_type_error(demo):
    with pytest.raises(TypeError, match="must be a date"):
        kinetra.open(demo / "Demo Wall.fid").values("temperature", start=20020101)


def test_a_picture_is_written_whole_or_not_at_all(demo, tmp_path):
    film = kinetra.open(demo / "Demo Wall.fid")
    with pytest.raises(OSError, match="folder does not exist"):
        film.render(tmp_path / "no such folder" / "wall.png")
    target = tmp_path / "wall.png"
    target.write_bytes(b"the earlier picture")
    with pytest.raises(kinetra.FilmError):
        film.render(target, kfg=tmp_path / "missing.kfg")
    assert target.read_bytes() == b"the earlier picture"
    assert not np.any([p.name.startswith("wall.png.") for p in tmp_path.iterdir()])

"""The analyses against the command-line tool of the same build: the numbers, not the layout of
its output, so that added keys change nothing here."""

import numpy as np
import pytest

import kinetra
from conftest import PLASTER_CM, cli_days, cli_json, days, run_cli

WALL = "Demo Wall.fid"


def course_file_rows(path):
    """The value columns of a course file: temperature, humidity, water content, dewpoint and
    the layer mean, one row per step."""
    rows = []
    for line in path.read_bytes().decode("cp1252").splitlines():
        fields = line.split("\t")
        try:
            rows.append([float(f.replace(",", ".")) for f in fields[2:7]])
        except ValueError:
            continue
    return np.array([row for row in rows if len(row) == 5])


@pytest.mark.parametrize("name", [WALL, "Demo Wall.fex", "Demo Membrane Roof/Pointte1.dat"])
def test_course_is_the_cli_course_file(demo, tmp_path, name):
    film = kinetra.open(demo / name)
    depth = film.depth[len(film.depth) // 3]
    written = tmp_path / "course.asc"
    run_cli("course", demo / name, "--depth", depth, "-o", written)
    expected = course_file_rows(written)
    course = film.course(depth=depth)
    assert len(course) == len(expected) == len(film)
    # The file has 5 significant digits.
    for column, quantity in enumerate(["temperature", "humidity", "water_content", "dewpoint"]):
        np.testing.assert_allclose(course[quantity], expected[:, column], rtol=6e-5, atol=1e-12,
                                   err_msg=quantity)
    np.testing.assert_array_equal(course.index.to_numpy(), film.dates)


@pytest.mark.parametrize("ip", [False, True])
def test_stats_are_the_clis(demo, ip):
    path = demo / WALL
    period = ("2001-12-01T00:00", "2002-03-01T00:00")
    expected = cli_json("stats", path, "--from", period[0], "--to", period[1],
                        *(["--ip"] if ip else []))
    stats = kinetra.open(path).stats(*period, ip=ip)
    assert stats["steps"] == expected["Steps"]
    assert stats["hours"] == pytest.approx(expected["Hours"])
    # The tool writes the film's values, centres and means with the digits a single holds.
    np.testing.assert_array_equal(np.float32(stats["depth"]), np.float32(expected["Centres"]))
    for key, quantity in [("Temperature", "temperature"), ("Dewpoint", "dewpoint"),
                          ("RelativeHumidity", "humidity"), ("WaterContent", "water_content")]:
        for part in ["Minimum", "Maximum", "Mean", "P05", "P95"]:
            np.testing.assert_array_equal(np.float32(stats[quantity][part.lower()]),
                                          np.float32(expected[key][part]),
                                          err_msg=f"{quantity} {part}")


def assess_json(*arguments):
    """The tool's assessment with its steps, whichever way the tool asks for them."""
    found = cli_json("assess", *arguments)
    if "Steps" not in found:
        found = cli_json("assess", *arguments, "--steps")
    return found


@pytest.mark.parametrize("options, arguments", [
    ({}, []),
    ({"speed_class": "very_sensitive", "max_class": "medium resistant", "decline": 1.0},
     ["--speed-class", "very-sensitive", "--max-class", "medium-resistant", "--decline", "1"]),
    ({"start": "2002-10-01T00:00", "stop": "2003-03-31T23:00"},
     ["--from", "2002-10-01T00:00", "--to", "2003-03-31T23:00"]),
])
def test_assess_is_the_clis(demo, options, arguments):
    path = demo / WALL
    expected = assess_json(path, "--depth", PLASTER_CM, *arguments)
    result = kinetra.open(path).assess(depth=PLASTER_CM, **options)
    assert result["maximum_index"] == pytest.approx(expected["MaximumIndex"], rel=1e-12)
    assert days(result["maximum_date"]) == pytest.approx(cli_days(expected["MaximumDate"]),
                                                         abs=0.5 / 1440)
    assert result["passed"] == expected["Passed"]
    assert result["ashrae160_hours"] == pytest.approx(expected["Ashrae160Hours"])
    steps = expected["Steps"]
    np.testing.assert_allclose(result["index"], [s["MouldIndex"] for s in steps], rtol=1e-12)
    np.testing.assert_array_equal(result["humidity"],
                                  np.array([s["RelativeHumidity"] for s in steps], np.float32))


@pytest.mark.parametrize("quantity, cli_quantity, rule, arguments", [
    ("humidity", "humidity", {"above": 80, "min_hours": 24}, ["--above", 80, "--min-hours", 24]),
    ("temperature", "temperature", {"below": 5}, ["--below", 5]),
    ("water_content", "watercontent", {"above": 30}, ["--above", 30]),
])
def test_events_are_the_clis(demo, quantity, cli_quantity, rule, arguments):
    path = demo / WALL
    expected = cli_json("events", path, "--depth", PLASTER_CM, "--quantity", cli_quantity,
                        *arguments)
    events = kinetra.open(path).events(depth=PLASTER_CM, quantity=quantity, **rule)
    assert len(events) == len(expected["Events"])
    assert events.attrs["total_hours"] == pytest.approx(expected["TotalHours"])
    for row, event in zip(events.itertuples(), expected["Events"]):
        assert days(row.start) == pytest.approx(cli_days(event["Start"]), abs=0.5 / 1440)
        assert days(row.end) == pytest.approx(cli_days(event["End"]), abs=0.5 / 1440)
        assert row.hours == pytest.approx(event["Hours"])
        assert np.float32(row.extreme) == np.float32(event["Extreme"])


def test_render_draws_the_clis_picture_with_its_provenance(demo, tmp_path):
    pil = pytest.importorskip("PIL.Image")
    path = demo / WALL
    run_cli("render", path, "--date", "2003-01-27T06:00", "--size", "640x480", "-o",
            tmp_path / "cli.png")
    film = kinetra.open(path)
    film.render(tmp_path / "module.png", date="2003-01-27T06:00", size=(640, 480))
    with pil.open(tmp_path / "module.png") as drawn, pil.open(tmp_path / "cli.png") as expected:
        assert drawn.size == (640, 480)
        np.testing.assert_array_equal(np.asarray(drawn), np.asarray(expected))
        # The same provenance, which the tool's redo reads.
        assert drawn.text == expected.text and "Film-SHA256" in drawn.text
    run_cli("redo", tmp_path / "module.png", "-o", tmp_path / "again.png")
    film.render(tmp_path / "module.svg", step=3, ip=True)
    assert b"<svg" in (tmp_path / "module.svg").read_bytes()[:2000]

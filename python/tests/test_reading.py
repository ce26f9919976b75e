"""Reading films: the module against the command-line tool of the same build, and dates and
units against their own definitions."""

import random

import numpy as np
import pytest

import kinetra
from conftest import DEMO_FILMS, ELEMENTS, LAYERS, PLASTER_CM, cli_days, cli_json, days


@pytest.mark.parametrize("name", DEMO_FILMS)
def test_values_at_random_steps_are_the_clis(demo, name):
    path = demo / name
    with kinetra.open(path) as film:
        info = cli_json("info", path)
        assert len(film) == info["LastStep"] + 1
        steps = random.Random(name).sample(range(len(film)), 3) + [0, len(film) - 1]
        temperature = film.values("temperature")
        climate = film.boundary()
        for step in steps:
            shown = cli_json("values", path, "--step", step)
            record = np.array(shown["Values"], dtype=np.float32)
            elements = record[16:16 + 3 * film.info["elements"]["centre"].size].reshape(-1, 3)
            np.testing.assert_array_equal(temperature[step], elements[:, 0])
            np.testing.assert_array_equal(film.values("water_content", step=step), elements[:, 1])
            np.testing.assert_array_equal(film.values("humidity", step=step), elements[:, 2])
            assert film.hours[step] == record[0]
            assert days(film.dates[step]) == pytest.approx(cli_days(shown["CurrentDate"]),
                                                           abs=0.5 / 1440)
            row = climate.iloc[step]
            side = "long_wave" if name.endswith(".dat") else "rain"
            np.testing.assert_array_equal(
                row[["radiation_1", "radiation_2", f"{side}_1", f"{side}_2", "air_temperature_1",
                     "air_temperature_2", "humidity_1", "humidity_2"]].to_numpy(np.float32),
                record[8:16])


@pytest.mark.parametrize("name", DEMO_FILMS)
def test_info_is_the_clis(demo, name):
    path = demo / name
    expected = cli_json("info", path)
    info = kinetra.open(path).info
    assert info["title"] == expected["Title"]
    assert info["location"] == expected["Location"]
    assert info["time_step"] == pytest.approx(expected["TimeStep"])
    assert info["total_hours"] == pytest.approx(expected["TotalHours"])
    assert days(info["start_date"]) == pytest.approx(cli_days(expected["StartDate"]),
                                                     abs=0.5 / 1440)
    np.testing.assert_allclose(info["elements"]["centre"], expected["Centres"], rtol=1e-7)
    np.testing.assert_allclose(info["elements"]["lower"], expected["Boundaries"][:-1], rtol=1e-7)
    assert [layer["name"] for layer in info["layers"]] == [l["Name"] for l in expected["Layers"]]
    for layer, cli_layer in zip(info["layers"], expected["Layers"]):
        colour = cli_layer["Color"]  # 0x00BBGGRR
        assert layer["colour"] == "#{:02x}{:02x}{:02x}".format(
            colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF)
        assert layer["thickness"] == pytest.approx(cli_layer["Thickness"])
        assert layer["elements"] == cli_layer["ElementCount"]


def test_selections_cut_the_full_array(demo):
    film = kinetra.open(demo / "Demo Wall.fid")
    full = film.values("temperature")
    assert full.shape == (len(film), film.depth.size) and full.dtype == np.float32
    np.testing.assert_array_equal(film.values("temperature", step=slice(100, 400, 7)),
                                  full[100:400:7])
    np.testing.assert_array_equal(film.values("temperature", step=-1), full[-1])
    np.testing.assert_array_equal(film.values("temperature", element=[3, -1]), full[:, [3, -1]])
    np.testing.assert_array_equal(film.values("temperature", element=slice(10, 20)),
                                  full[:, 10:20])
    assert film.values("temperature", step=5, element=7) == full[5, 7]
    # A depth names the element whose span holds it.
    elements = film.info["elements"]
    plaster = int(np.flatnonzero((elements["lower"] < PLASTER_CM) &
                                 (PLASTER_CM <= elements["upper"]))[0])
    np.testing.assert_array_equal(film.values("temperature", depth=PLASTER_CM), full[:, plaster])
    # A period keeps the steps whose dates lie in it, both ends included.
    start, stop = np.datetime64("2002-01-10T06:00"), np.datetime64("2002-01-12T18:00")
    inside = (film.dates >= start) & (film.dates <= stop)
    np.testing.assert_array_equal(film.values("temperature", start=str(start), stop=stop),
                                  full[inside])


def test_ip_units_and_derived_quantities_follow_their_formulas(years_film):
    film = kinetra.open(years_film)
    temperature = film.values("temperature").astype(np.float64)
    humidity = film.values("humidity").astype(np.float64)
    water = film.values("water_content").astype(np.float64)
    np.testing.assert_allclose(film.values("temperature", ip=True), temperature * 1.8 + 32,
                               rtol=1e-6)
    np.testing.assert_allclose(film.values("water_content", ip=True), water / 16.01846, rtol=1e-6)
    # Saturation pressure over water (T >= 0) and ice, and the dewpoint the film curves show.
    over_water = temperature >= 0
    a = np.where(over_water, 17.08, 22.44)
    b = np.where(over_water, 234.18, 272.44)
    c = np.where(over_water, 610.78, 610.71)
    pressure = c * np.exp(a * temperature / (b + temperature)) * humidity / 100  # Pa
    np.testing.assert_allclose(film.values("vapour_pressure"), pressure / 100, rtol=1e-5)
    np.testing.assert_allclose(film.values("vapour_pressure", ip=True), pressure / 100 / 68.947,
                               rtol=1e-5)
    x = np.log(humidity / 100) / a + temperature / (b + temperature)
    np.testing.assert_allclose(film.values("dewpoint"), b * x / (1 - x), rtol=1e-5, atol=1e-4)


def film_calendar(start, hours):
    """Dates `hours` after `start` on a calendar of 365-day years: every day but 29 February."""
    first = np.datetime64(start, "D")
    days_ = np.arange(first, first + int(hours.max() // 24) + 800)
    months = days_.astype("datetime64[M]")
    leap_days = (days_ - months == np.timedelta64(28, "D")) & (
        months.astype(int) % 12 == 1)
    calendar = days_[~leap_days]
    since = np.datetime64(start, "m") - first.astype("datetime64[m]")
    minutes = (hours * 60).astype(np.int64) + since.astype(np.int64)
    return calendar[minutes // 1440].astype("datetime64[m]") + (minutes % 1440).astype("timedelta64[m]")


@pytest.mark.parametrize("absolute_years, start", [(True, "2003-10-01T00:00"),
                                                   (False, "2001-10-01T00:00")])
def test_dates_run_over_several_years_without_29_february(years_film, absolute_years, start):
    film = kinetra.open(years_film, absolute_years=absolute_years)
    hours = film.hours
    np.testing.assert_array_equal(film.dates, film_calendar(start, hours))
    options = ["--absolute-years"] if absolute_years else []
    for step in random.Random(4).sample(range(len(film)), 4):
        shown = cli_json("values", years_film, "--step", step, *options)["CurrentDate"]
        assert days(film.dates[step]) == pytest.approx(cli_days(shown), abs=0.5 / 1440)
    # Dates in and out are on the same calendar.
    day = film.dates[1000]
    np.testing.assert_array_equal(film.values("temperature", start=day, stop=day),
                                  film.values("temperature", step=slice(1000, 1001)))


def test_to_xarray_holds_every_quantity_and_writes_netcdf(years_film, tmp_path):
    xr = pytest.importorskip("xarray")
    pytest.importorskip("netCDF4")
    film = kinetra.open(years_film)
    dataset = film.to_xarray(step=slice(0, 50))
    assert dataset.temperature.dims == ("time", "depth")
    assert dataset.temperature.attrs["units"] == "°C"
    assert list(dataset.layer.values) == ["Render"] * 2 + ["Brick"] * 3 + ["Board"]
    assert dataset.attrs["layer_names"] == [name for name, _, _ in LAYERS]
    np.testing.assert_array_equal(dataset.humidity.values, film.values("humidity")[:50])
    np.testing.assert_array_equal(dataset.time.values, film.dates[:50])
    assert dataset.air_temperature_1.dims == ("time",)
    ip = film.to_xarray(step=slice(0, 5), ip=True)
    assert ip.temperature.attrs["units"] == "°F" and ip.depth.attrs["units"] == "in"
    np.testing.assert_allclose(ip.depth.values, film.depth / 2.54)
    written = tmp_path / "years.nc"
    dataset.to_netcdf(written)
    with xr.open_dataset(written) as back:
        np.testing.assert_array_equal(back.temperature.values, dataset.temperature.values)
        np.testing.assert_array_equal(back.time.values, dataset.time.values)
        assert back.water_content.attrs["units"] == "kg/m³"


def test_tables_are_dicts_of_arrays_without_pandas(years_film, monkeypatch):
    film = kinetra.open(years_film)
    frame = film.course(element=2)
    monkeypatch.setitem(__import__("sys").modules, "pandas", None)
    table = film.course(element=2)
    assert isinstance(table, dict)
    np.testing.assert_array_equal(table["temperature"], frame["temperature"].to_numpy())
    np.testing.assert_array_equal(table["date"], film.dates)
    assert table["layer"] == "Brick" and table["element"] == 2
    assert isinstance(film.boundary(), dict)


def test_film_says_what_it_is_and_closes(years_film):
    with kinetra.open(years_film) as film:
        text = repr(film)
        assert "'years.fid'" in text and f"{ELEMENTS} elements in 3 layers" in text
        assert f"{len(film)} steps of 6 h" in text
    assert film.closed and "(closed)" in repr(film)
    with pytest.raises(ValueError, match="closed film"):
        film.values("temperature")


def test_course_holds_every_step_with_its_duration(years_film):
    film = kinetra.open(years_film, absolute_years=True)
    course = film.course(depth=3.0, start="2004-02-01T00:00", stop="2004-03-31T00:00")
    assert course.attrs["layer"] == "Brick"
    dates = course.index.to_numpy()
    assert dates[0] == np.datetime64("2004-02-01T00:00")
    assert dates[-1] == np.datetime64("2004-03-31T00:00")
    np.testing.assert_array_equal(course["duration"], 6.0)
    element = course.attrs["element"]
    inside = (film.dates >= np.datetime64("2004-02-01")) & (film.dates <= np.datetime64("2004-03-31"))
    np.testing.assert_array_equal(course["temperature"],
                                  film.values("temperature", element=element)[inside])

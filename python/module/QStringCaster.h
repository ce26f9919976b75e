/*
 * Lets pybind11 signatures use QString directly: load() accepts only a real str, and cast()
 * returns a new str object.
 */
#pragma once

#include <QString>

#include <pybind11/pybind11.h>

// Python's str as QString and back, through UTF-8.
namespace pybind11::detail {

template <> struct type_caster<QString> {
    PYBIND11_TYPE_CASTER(QString, const_name("str"));

    bool load(handle source, bool) {
        if (!source || !PyUnicode_Check(source.ptr()))
            return false;
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(source.ptr(), &size);
        if (!utf8) {
            // A str with lone surrogates has no UTF-8 form. The error is cleared because a failed
            // load must only report false, leaving pybind11 to try other overloads or raise
            // TypeError.
            PyErr_Clear();
            return false;
        }
        value = QString::fromUtf8(utf8, size);
        return true;
    }

    static handle cast(const QString& text, return_value_policy, handle) {
        const QByteArray utf8 = text.toUtf8();
        return PyUnicode_FromStringAndSize(utf8.constData(), utf8.size());
    }
};

} // namespace pybind11::detail

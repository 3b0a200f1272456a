#include "runtime/decimal_conv.h"

#include <cstdint>

#include "runtime/imports.h"
#include "runtime/interned_names.h"

namespace {

constexpr int kMaxDigits = 29;  // the most a 96-bit mantissa holds
constexpr int64_t kMaxScale = 28;
constexpr int kGroupDigits = 9;  // digits taken at a time: 10^9 fits a word
constexpr uint32_t kPowersOf10[kGroupDigits + 1] = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};
// floor((2^96 - 1) / 100) in words from low to high, and (2^96 - 1) mod 100.
constexpr uint32_t kLastTwoDigitsLimit[3] = {687194767u, 4123168604u, 42949672u};
constexpr uint32_t kLastTwoDigitsRest = 35;

constexpr char kTooLarge[] = "value too large for .Net decimal";

// A 96-bit unsigned integer in three words, low first.
struct Mantissa {
    uint32_t words[3] = {0, 0, 0};

    // this = this * factor + addend; false when the result leaves 96 bits.
    bool multiply_add(uint32_t factor, uint32_t addend) noexcept {
        uint64_t carry = addend;
        for (uint32_t& word : words) {
            const uint64_t product = uint64_t{word} * factor + carry;
            word = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        return carry == 0;
    }

    // this = this / 10; the remainder.
    uint32_t divide_by_10() noexcept {
        uint64_t remainder = 0;
        for (int i = 2; i >= 0; --i) {
            const uint64_t current = remainder << 32 | words[i];
            words[i] = static_cast<uint32_t>(current / 10);
            remainder = current % 10;
        }
        return static_cast<uint32_t>(remainder);
    }

    bool is_zero() const noexcept { return (words[0] | words[1] | words[2]) == 0; }

    // The comparison with (2^96 - 1) / 100: <0, 0 or >0.
    int compare_with_two_digit_limit() const noexcept {
        for (int i = 2; i >= 0; --i) {
            if (words[i] != kLastTwoDigitsLimit[i]) return words[i] < kLastTwoDigitsLimit[i] ? -1 : 1;
        }
        return 0;
    }
};

// The state of one conversion to .NET.
struct PyDecimalConvInfo {
    bool overflow = false;  // a carry left the top word
    int64_t exponent = 0;   // of the least significant digit kept
    int taken = 0;          // digits accumulated so far
    int rounding_position = -1;  // 1-based index of the digit rounded on, -1 for none
};

// value / 10, rounded half to even on its last digit alone.
uint64_t drop_last_digit(uint64_t value) noexcept {
    const uint64_t kept = value / 10;
    const uint64_t dropped = value % 10;
    return dropped > 5 || (dropped == 5 && kept % 2 == 1) ? kept + 1 : kept;
}

// Accumulates one group of `digits` decimal digits (at most 9) into the mantissa.
void py_to_clr_accept_decimal_mantissa(PyDecimalConvInfo* info, Mantissa* mantissa, uint64_t group,
                                       int digits) noexcept {
    uint32_t factor = kPowersOf10[digits];
    if (info->taken + digits == info->rounding_position) {
        // The group ends with the digit to round on: drop it.
        group = drop_last_digit(group);
        factor /= 10;
        info->taken += digits - 1;
    } else {
        info->taken += digits;
    }
    // With the 29th digit a value just above 2^96 - 1 keeps one digit less.
    if (info->taken == kMaxDigits && info->exponent < 0) {
        const int order = mantissa->compare_with_two_digit_limit();
        if (order > 0 || (order == 0 && group > kLastTwoDigitsRest)) {
            info->exponent += 1;
            group = drop_last_digit(group);
            factor = 10;
        }
    }
    if (!mantissa->multiply_add(factor, static_cast<uint32_t>(group))) info->overflow = true;
}

// The value of `count` digits from `first` as one integer; false with an
// exception for an item that is no digit.
bool digit_group(PyObject* digits, Py_ssize_t first, int count, uint64_t* group) noexcept {
    *group = 0;
    for (int i = 0; i < count; ++i) {
        const long digit = PyLong_AsLong(PyTuple_GET_ITEM(digits, first + i));
        if (digit == -1 && PyErr_Occurred()) return false;
        if (digit < 0 || digit > 9) {
            PyErr_Format(PyExc_ValueError, "a decimal digit must be from 0 to 9, not %ld", digit);
            return false;
        }
        *group = *group * 10 + static_cast<uint64_t>(digit);
    }
    return true;
}

// The exponent of a DecimalTuple; false with an exception for the special
// values (infinity, NaN) and anything that is no int.
bool tuple_exponent(PyObject* tuple, int64_t* exponent) noexcept {
    PyObject* value = PyObject_GetAttr(tuple, PyWrpIdDecimal_Exponent);
    if (!value) return false;
    bool read = false;
    if (PyUnicode_Check(value)) {
        if (PyUnicode_CompareWithASCIIString(value, "F") == 0)
            PyErr_Format(PyExc_OverflowError, "value too large for .Net '%s'", "Decimal");
        else if (PyUnicode_CompareWithASCIIString(value, "n") == 0 ||
                 PyUnicode_CompareWithASCIIString(value, "N") == 0)
            PyErr_SetString(PyExc_OverflowError, "value is not a number");
        else
            PyErr_Format(PyExc_TypeError, "can't build '%s' from exponent value '%U'", "Decimal", value);
    } else if (PyLong_Check(value)) {
        *exponent = PyLong_AsLongLong(value);
        read = !(*exponent == -1 && PyErr_Occurred());
    } else {
        PyErr_Format(PyExc_TypeError, "unknown exponent type '%s'", Py_TYPE(value)->tp_name);
    }
    Py_DECREF(value);
    return read;
}

bool tuple_sign(PyObject* tuple, uint32_t* sign) noexcept {
    PyObject* value = PyObject_GetAttr(tuple, PyWrpIdDecimal_Sign);
    if (!value) return false;
    const long v = PyLong_AsLong(value);
    Py_DECREF(value);
    if (v == -1 && PyErr_Occurred()) return false;
    if (v != 0 && v != 1) {
        PyErr_Format(PyExc_ValueError, "the sign of a decimal must be 0 or 1, not %ld", v);
        return false;
    }
    *sign = static_cast<uint32_t>(v);
    return true;
}

// Reads the digits that the exponent leaves in .NET's range into the
// mantissa; `exponent` becomes that of the last digit kept.
bool accumulate_digits(PyObject* digits, int64_t* exponent, Mantissa* mantissa) noexcept {
    PyDecimalConvInfo info;
    int64_t count = PyTuple_GET_SIZE(digits);
    int64_t e = *exponent;
    if (count >= 2 && e > kMaxDigits - count) {
        PyErr_SetString(PyExc_OverflowError, kTooLarge);
        return false;
    }
    if (e < -kMaxScale) {
        // Beyond 28 decimals: round on the 29th decimal, or read nothing when
        // even the first digit lies past it.
        if (count + e + kMaxScale < 0) {
            count = 0;
        } else {
            info.rounding_position = static_cast<int>(count + e + kMaxScale + 1);
            count = count + e + kMaxScale;
        }
        e = -kMaxScale;
    }
    if (count > kMaxDigits) {
        e += count - kMaxDigits;
        info.rounding_position = kMaxDigits + 1;
        count = kMaxDigits;
    }
    info.exponent = e;

    // Digits after the rounding digit are never read.
    const int64_t readable = count > info.rounding_position ? count : info.rounding_position;
    for (int64_t first = 0; first < readable; first += kGroupDigits) {
        const int size = static_cast<int>(readable - first < kGroupDigits ? readable - first : kGroupDigits);
        uint64_t group;
        if (!digit_group(digits, first, size, &group)) return false;
        py_to_clr_accept_decimal_mantissa(&info, mantissa, group, size);
    }
    if (info.overflow) {
        PyErr_SetString(PyExc_OverflowError, kTooLarge);
        return false;
    }
    *exponent = info.exponent;
    return true;
}

// Scales a mantissa up by 10^exponent; false with OverflowError beyond 96 bits.
bool scale_up(Mantissa* mantissa, int64_t exponent) noexcept {
    for (; exponent > 0; exponent -= kGroupDigits) {
        const int step = exponent < kGroupDigits ? static_cast<int>(exponent) : kGroupDigits;
        if (!mantissa->multiply_add(kPowersOf10[step], 0)) {
            PyErr_SetString(PyExc_OverflowError, kTooLarge);
            return false;
        }
    }
    return true;
}

PyObject* digits_tuple_of(Mantissa mantissa) noexcept {
    uint32_t reversed[kMaxDigits];
    int count = 0;
    do {
        reversed[count++] = mantissa.divide_by_10();
    } while (!mantissa.is_zero());
    PyObject* digits = PyTuple_New(count);
    if (!digits) return nullptr;
    for (int i = 0; i < count; ++i) {
        PyObject* digit = PyLong_FromLong(reversed[count - 1 - i]);
        if (!digit) {
            Py_DECREF(digits);
            return nullptr;
        }
        PyTuple_SET_ITEM(digits, i, digit);
    }
    return digits;
}

// isinstance(value, <module decimal>.<type_name>): 1, 0, or -1 with an exception.
int is_decimal_type(PyObject* value, PyObject* type_name) noexcept {
    PyObject* type = PyShImport_ImportType(PyWrpIdModuleName_Decimal, type_name);
    if (!type) return -1;
    const int is_instance = PyObject_IsInstance(value, type);
    Py_DECREF(type);
    return is_instance;
}

}  // namespace

int fn_conv_py_decimal_to_clr_decimal(PyObject* value, PyDecimalArg* out) noexcept {
    const int is_tuple = is_decimal_type(value, PyWrpIdTypeName_DecimalTuple);
    if (is_tuple < 0) return 0;
    if (is_tuple) return fn_conv_py_decimal_tuple_to_clr_decimal(value, out);

    const int is_decimal = is_decimal_type(value, PyWrpIdTypeName_Decimal);
    if (is_decimal < 0) return 0;
    if (!is_decimal) {
        PyErr_Format(PyExc_TypeError, "can't build Decimal from '%s'", Py_TYPE(value)->tp_name);
        return 0;
    }
    PyObject* tuple = PyObject_CallMethodObjArgs(value, PyWrpIdDecimal_AsTuple, nullptr);
    if (!tuple) return 0;
    const int converted = fn_conv_py_decimal_tuple_to_clr_decimal(tuple, out);
    Py_DECREF(tuple);
    return converted;
}

int fn_conv_py_decimal_tuple_to_clr_decimal(PyObject* tuple, PyDecimalArg* out) noexcept {
    int64_t exponent = 0;
    uint32_t sign = 0;
    if (!tuple_exponent(tuple, &exponent) || !tuple_sign(tuple, &sign)) return 0;
    PyObject* digits = PyObject_GetAttr(tuple, PyWrpIdDecimal_Digits);
    if (!digits) return 0;
    if (!PyTuple_Check(digits)) {
        PyErr_Format(PyExc_TypeError, "the digits of a decimal must be a tuple, not '%.200s'",
                     Py_TYPE(digits)->tp_name);
        Py_DECREF(digits);
        return 0;
    }
    Mantissa mantissa;
    const bool read = accumulate_digits(digits, &exponent, &mantissa);
    Py_DECREF(digits);
    if (!read) return 0;

    if (mantissa.is_zero()) {
        exponent = 0;
        sign = 0;  // .NET has no negative zero to keep
    } else if (exponent > 0) {
        if (!scale_up(&mantissa, exponent)) return 0;
        exponent = 0;
    }
    out->lo = mantissa.words[0];
    out->mid = mantissa.words[1];
    out->hi = mantissa.words[2];
    out->flags = static_cast<uint32_t>(-exponent) << 16 | sign << 31;
    return 1;
}

PyObject* fn_conv_clr_decimal_to_py_decimal(const PyDecimalArg* value) noexcept {
    Mantissa mantissa;
    mantissa.words[0] = value->lo;
    mantissa.words[1] = value->mid;
    mantissa.words[2] = value->hi;
    const long scale = (value->flags >> 16) & 0xFF;
    const long sign = value->flags >> 31;

    PyObject* decimal_type = PyShImport_ImportType(PyWrpIdModuleName_Decimal, PyWrpIdTypeName_Decimal);
    if (!decimal_type) return nullptr;
    PyObject* result = nullptr;
    PyObject* digits = digits_tuple_of(mantissa);
    PyObject* tuple = digits ? Py_BuildValue("(lOl)", sign, digits, -scale) : nullptr;
    if (tuple) result = PyObject_CallFunctionObjArgs(decimal_type, tuple, nullptr);
    Py_XDECREF(tuple);
    Py_XDECREF(digits);
    Py_DECREF(decimal_type);
    return result;
}

int fn_read_py_decimal(PyObject* value, PyDecimalArg* out) noexcept {
    return fn_conv_py_decimal_to_clr_decimal(value, out);
}

int fn_read_py_decimal_tuple(PyObject* tuple, PyDecimalArg* out) noexcept {
    return fn_conv_py_decimal_tuple_to_clr_decimal(tuple, out);
}

PyObject* fn_write_py_decimal(const PyDecimalArg* value) noexcept {
    return fn_conv_clr_decimal_to_py_decimal(value);
}

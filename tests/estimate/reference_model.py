#!/usr/bin/env python3
"""An exact model of the number text rules, for cross-checking the x87 implementation.

Extended values are held as exact fractions and every operation is rounded to the 80-bit
extended format (64-bit significand, ties to even, subnormals, overflow to infinity) by
integer arithmetic, so the model shares nothing with the FPU or with number_text.cpp.

  reference_model.py cases N SEED > reference_cases.inc   writes a table for the tests
"""
from fractions import Fraction
import random
import sys

INF = float("inf")
MIN_EXP = -16382          # exponent of the smallest normal
TOP = 1 << 16384          # first power of two beyond the range


def floor_log2(q):
    n, d = q.numerator, q.denominator
    e = n.bit_length() - d.bit_length()
    # now 2^(e-1) < n/d < 2^(e+1)
    if e >= 0:
        if n < (d << e):
            e -= 1
    else:
        if (n << -e) < d:
            e -= 1
    return e


def round_half_even(q):
    fl = q.numerator // q.denominator
    rem = q - fl
    if rem > Fraction(1, 2) or (rem == Fraction(1, 2) and fl % 2 == 1):
        fl += 1
    return fl


def ext(q):
    """q (Fraction or +-inf) rounded to extended."""
    if isinstance(q, float):
        return q
    if q == 0:
        return Fraction(0)
    sign = -1 if q < 0 else 1
    a = abs(q)
    e = max(floor_log2(a), MIN_EXP)
    quantum = Fraction(2) ** (e - 63)
    k = round_half_even(a / quantum)
    r = k * quantum
    if r >= TOP:
        return sign * INF
    return sign * r


def mul(x, y):
    if isinstance(x, float) or isinstance(y, float):
        return x * float(y) if isinstance(x, float) else float(x) * y
    return ext(x * y)


def div(x, y):
    if isinstance(x, float):
        return x
    return ext(x / y)


T1 = [ext(Fraction(10) ** k) for k in range(32)]
T2 = [ext(Fraction(10) ** k) for k in range(32, 481, 32)]
T3 = [ext(Fraction(10) ** k) for k in range(512, 4609, 512)]


def scale(x, n):
    if n == 0:
        return x
    m = abs(n)
    if m >= 5120:
        return INF if n > 0 else Fraction(0)
    a, b, c = m % 32, (m // 32) % 16, m // 512
    op = mul if n > 0 else div
    x = op(x, T1[a])
    if b:
        x = op(x, T2[b - 1])
    if c:
        x = op(x, T3[c - 1])
    return x


class Invalid(Exception):
    pass


def parse_real(text, sep):
    i, n = 0, len(text)
    while i < n and text[i] == " ":
        i += 1
    neg = False
    if i < n and text[i] in "+-":
        neg = text[i] == "-"
        i += 1
    m = Fraction(0)
    consumed = False
    while i < n and text[i].isdigit() and text[i] in "0123456789":
        m = ext(ext(m * 10) + int(text[i])) if not isinstance(m, float) else m
        i += 1
        consumed = True
    f = 0
    if text.startswith(sep, i):
        i += len(sep)
        consumed = True
        while i < n and text[i] in "0123456789":
            m = ext(ext(m * 10) + int(text[i])) if not isinstance(m, float) else m
            i += 1
            f += 1
    if not consumed:
        raise Invalid
    exp = 0
    if i < n and text[i] in "Ee":
        i += 1
        eneg = False
        if i < n and text[i] in "+-":
            eneg = text[i] == "-"
            i += 1
        while exp < 500 and i < n and text[i] in "0123456789":
            exp = exp * 10 + int(text[i])
            i += 1
        if eneg:
            exp = -exp
    while i < n and text[i] == " ":
        i += 1
    if i != n:
        raise Invalid
    if isinstance(m, float):
        raise Invalid
    v = scale(m, exp - f)
    if isinstance(v, float):
        raise Invalid
    return (-v if v != 0 else "-0") if neg else v


def rint(q):
    return Fraction(round_half_even(q))


def format_real(v, p, sep):
    """v: Fraction (an extended value), "-0", or +-inf."""
    p = min(max(p, 2), 18)
    if isinstance(v, float):
        return "INF" if v > 0 else "-INF"
    if v == "-0" or abs(v) < Fraction(2) ** MIN_EXP:
        return "0"
    neg = v < 0
    a = abs(v)
    e = floor_log2(a)
    x = (e * 19728) // 65536 + 1
    n = rint(scale(a, 18 - x))
    if n < 10 ** 17:
        x -= 1
        n = rint(scale(a, 18 - x))
    if n >= 10 ** 18:
        n = rint(div(n, Fraction(10)))
        x += 1
    d = [int(c) for c in str(int(n))]
    assert len(d) == 18, (v, d)
    if p < 18 and d[p] >= 5:
        k = int("".join(map(str, d[:p]))) + 1
        s = str(k)
        if len(s) > p:
            d = [1]
            x += 1
        else:
            d = [int(c) for c in s]
    else:
        d = d[:p]
    while d and d[-1] == 0:
        d.pop()
    ds = "".join(map(str, d))
    if x > p or x < -3:
        out = ds[0] + (sep + ds[1:] if len(ds) > 1 else "") + "E" + ("-" if x - 1 < 0 else "") + str(abs(x - 1))
    elif x <= 0:
        out = "0" + (sep + "0" * (-x) + ds if ds else "")
    else:
        head = ds[:x].ljust(x, "0")
        out = head + (sep + ds[x:] if len(ds) > x else "")
    return ("-" + out) if neg else out


# --- the estimate ---------------------------------------------------------------------------

class Overflow(Exception):
    pass


def dbl(q):
    """q rounded to double (ties to even); Overflow when that gives an infinity."""
    if q == "-0" or q == 0:
        return Fraction(0)
    sign = -1 if q < 0 else 1
    a = abs(q)
    e = max(floor_log2(a), -1022)
    quantum = Fraction(2) ** (e - 52)
    r = round_half_even(a / quantum) * quantum
    if r >= Fraction(2) ** 1024:
        raise Overflow
    return sign * r


WOMEN = Fraction(0x999999999999999A, 1 << 64)


def estimate(weight, strength, volume, sex, sep=","):
    """The result texts (alcohol, energy, hidden volume, level; None = unchanged) and
    whether the run ended on the overflow error."""
    out = [None, None, None, None]
    try:
        w = dbl(parse_real(weight, sep))
        s = dbl(parse_real(strength, sep))
        v = Fraction(int(volume))
        out[0] = format_real(ext(ext(v * s) * 8 / 1000), 15, sep)
        a = dbl(parse_real(out[0], sep))
        out[1] = format_real(ext(a * 7), 15, sep)
        for name, factor in (("Masculin", lambda x: ext(ext(x * 7) / 10)),
                             ("F\u00e9minin", lambda x: ext(WOMEN * x))):
            if sex == name:
                out[2] = format_real(factor(w), 15, sep)
                d = dbl(parse_real(out[2], sep))
                if d != 0:
                    out[3] = format_real(ext(a / d), 15, sep)
    except Overflow:
        return out, True
    return out, False


def random_field_number(rng, sep):
    shape = rng.random()
    if shape < 0.6:
        whole = str(rng.randrange(0, 200))
        text = whole + (sep + str(rng.randrange(0, 1000)) if rng.random() < 0.6 else "")
    elif shape < 0.8:
        text = str(rng.randrange(0, 10 ** rng.randrange(1, 20)))
        text += sep + "".join(rng.choice("0123456789") for _ in range(rng.randrange(0, 20)))
    else:
        text = "%d%s%dE%d" % (rng.randrange(1, 10), sep, rng.randrange(0, 10 ** 6),
                              rng.randrange(-330, 310))
    return ("-" + text) if rng.random() < 0.1 else text


def write_estimate_cases(count, rng):
    print("// EstimateCase: weight, strength, volume, sex, alcohol, energy, hidden, level")
    print("// (nullptr: unchanged), overflow.")
    print("#define SOBRIMEX_ESTIMATE_CASES \\")
    for _ in range(count):
        weight = random_field_number(rng, ",")
        strength = random_field_number(rng, ",")
        volume = str(rng.choice([rng.randrange(0, 5000), rng.randrange(-2 ** 31, 2 ** 31)]))
        sex = rng.choice(["Masculin", "F\u00e9minin", "Masculin", "F\u00e9minin", ""])
        texts, overflow = estimate(weight, strength, volume, sex)
        cells = [c_string(t) if t is not None else "nullptr" for t in texts]
        print("  {%s, %s, %s, %s, %s, %s}, \\" % (
            c_string(weight), c_string(strength), c_string(volume), c_string(sex),
            ", ".join(cells), "true" if overflow else "false"))
    print()


# --- bit patterns -------------------------------------------------------------------------

def from_bits(sig, se):
    neg = se >> 15
    be = se & 0x7FFF
    if be == 0x7FFF:
        return -INF if neg else INF
    e = max(be, 1) - 16383 - 63
    v = sig * Fraction(2) ** e
    if v == 0:
        return "-0" if neg else Fraction(0)
    return -v if neg else v


def to_bits(v):
    if v == "-0":
        return 0, 0x8000
    if isinstance(v, float):
        return 1 << 63, 0xFFFF if v < 0 else 0x7FFF
    if v == 0:
        return 0, 0
    neg = 0x8000 if v < 0 else 0
    a = abs(v)
    e = floor_log2(a)
    if e < MIN_EXP:
        sig = a / Fraction(2) ** (MIN_EXP - 63)
        assert sig.denominator == 1
        return int(sig), neg
    sig = a / Fraction(2) ** (e - 63)
    assert sig.denominator == 1
    return int(sig), neg | (e + 16383)


def random_extended(rng):
    kind = rng.random()
    if kind < 0.15:
        # Ties and near-ties of the decimal rounding: a short decimal ending in 5, or
        # exactly on a power of ten or two, then nudged by a few units in the last place.
        k = rng.randrange(1, 20)
        digits = rng.randrange(10 ** (k - 1), 10 ** k)
        if rng.random() < 0.6:
            digits = digits * 10 + 5
        elif rng.random() < 0.5:
            digits = 10 ** k
        q = Fraction(digits) * Fraction(10) ** rng.randrange(-4950, 4900)
        if rng.random() < 0.3:
            q = Fraction(2) ** rng.randrange(-16382, 16383)
        v = ext(q)
        if isinstance(v, float) or v == 0:
            return 1 << 63, 16383
        sig, se = to_bits(v)
        sig += rng.choice([0, 0, 0, 1, -1, 2, -2])
        if sig >= 1 << 64 or sig < 1 << 63 and (se & 0x7FFF) != 0:
            sig = 1 << 63
        return sig, se | (0x8000 if rng.random() < 0.3 else 0)
    if kind < 0.2:
        be = 0  # subnormal
        sig = rng.getrandbits(63)
    elif kind < 0.4:
        be = rng.randrange(1, 0x7FFF)
        sig = (1 << 63) | rng.getrandbits(63)
    elif kind < 0.5:
        be = 16383 + rng.randrange(-70, 70)
        sig = (1 << 63) | rng.getrandbits(rng.randrange(1, 63))  # short significands
    else:
        be = 16383 + rng.randrange(-400, 1100)  # the estimate's range, roughly
        sig = (1 << 63) | rng.getrandbits(63)
    se = be | (0x8000 if rng.random() < 0.3 else 0)
    return sig, se


def random_text(rng, sep):
    parts = []
    if rng.random() < 0.2:
        parts.append(" " * rng.randrange(1, 3))
    if rng.random() < 0.3:
        parts.append(rng.choice("+-"))
    digits = lambda k: "".join(rng.choice("0123456789") for _ in range(k))
    parts.append(digits(rng.choice([0, 1, 2, 5, 15, 19, 20, 25, 40])))
    if rng.random() < 0.6:
        parts.append(sep + digits(rng.choice([0, 1, 3, 10, 18, 30])))
    if rng.random() < 0.5:
        parts.append(rng.choice("Ee") + rng.choice(["", "+", "-"]) +
                     str(rng.choice([rng.randrange(0, 30), rng.randrange(0, 5000)])))
    if rng.random() < 0.2:
        parts.append(" ")
    return "".join(parts)


def c_string(s):
    out = '"'
    for ch in s.encode("utf-8"):
        if ch in (0x22, 0x5C):
            out += "\\" + chr(ch)
        elif 0x20 <= ch < 0x7F:
            out += chr(ch)
        else:
            out += "\\x%02X\"\"" % ch
    return out + '"'


def write_cases(count, seed):
    rng = random.Random(seed)
    print("// Generated by reference_model.py cases %d %d; do not edit by hand." % (count, seed))
    print("// FormatCase: significand, sign and exponent, precision, separator, text.")
    print("// ParseCase: separator, text, valid, significand, sign and exponent.")
    print("#define SOBRIMEX_FORMAT_CASES \\")
    for _ in range(count):
        sig, se = random_extended(rng)
        p = rng.randrange(0, 21)
        sep = rng.choice([",", "."])
        text = format_real(from_bits(sig, se), p, sep)
        print("  {0x%016XULL, 0x%04X, %d, U'%s', %s}, \\" % (sig, se, p, sep, c_string(text)))
    print()
    print("#define SOBRIMEX_PARSE_CASES \\")
    for _ in range(count):
        sep = rng.choice([",", "."])
        text = random_text(rng, sep)
        try:
            sig, se = to_bits(parse_real(text, sep))
            print("  {U'%s', %s, true, 0x%016XULL, 0x%04X}, \\" % (sep, c_string(text), sig, se))
        except Invalid:
            print("  {U'%s', %s, false, 0, 0}, \\" % (sep, c_string(text)))
    print()
    write_estimate_cases(count // 3, rng)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "cases":
        write_cases(int(sys.argv[2]), int(sys.argv[3]))
    else:
        sys.exit(__doc__)

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Exact model of the number texts and of the estimate, written from their rules alone; it
shares nothing with the program's arithmetic. One command serves both of its uses:

  exact_model.py cases N SEED > reference_cases.inc
      writes the table of cases the GoogleTest suite checks (reference_cases_test.cpp);
  exact_model.py audit DRIVER [--seed N] [--scale K] [--show M] [--power-step S]
      feeds generated cases to the audit driver and checks every answer, bit for bit
      (the cases are made in audit/audit_cases.py).

Extended values are kept as (neg, mant, exp) meaning (-1)^neg * mant * 2^exp, exactly, or
the strings 'inf' / '-inf' / 'nan'. Every operation that the program rounds is rounded here
once, to the 64-bit significand with gradual underflow (quantum 2^-16445 at the bottom),
to nearest, ties to even.
"""
import os
import random
import sys
from fractions import Fraction

EXT_MIN_Q = -16445          # quantum of the subnormal extended values
EXT_MAX_EXP = 16384         # a rounded magnitude of 2^16384 or more is infinite
DBL_MIN_Q = -1074
DBL_MAX_EXP = 1024

ZERO = (0, 0, 0)


def floor_log2(n, d):
    """floor(log2(n/d)) for positive integers."""
    k = n.bit_length() - d.bit_length()
    if k >= 0:
        if n < (d << k):
            k -= 1
    else:
        if (n << -k) < d:
            k -= 1
    return k


def round_q(neg, n, d, e2, prec=64, min_q=EXT_MIN_Q, max_exp=EXT_MAX_EXP):
    """Round (-1)^neg * n/d * 2^e2 to the format; returns (neg, mant, exp) or '+inf'/'-inf'."""
    if n == 0:
        return (neg, 0, 0)
    E = floor_log2(n, d) + e2
    qe = max(E - (prec - 1), min_q)
    s = e2 - qe
    if s >= 0:
        num, den = n << s, d
    else:
        num, den = n, d << -s
    q, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and (q & 1)):
        q += 1
    if q == 0:
        return (neg, 0, 0)
    # normalise trailing zeros away (keeps numbers small)
    tz = (q & -q).bit_length() - 1
    q >>= tz
    qe += tz
    if q.bit_length() + qe > max_exp:
        return '-inf' if neg else 'inf'
    return (neg, q, qe)


def is_inf(x):
    return isinstance(x, str)


def ext_round_exact(neg, n, e):
    return round_q(neg, n, 1, e)


def mul(x, y):
    if is_inf(x) or is_inf(y):
        raise OverflowError
    return round_q(x[0] ^ y[0], x[1] * y[1], 1, x[2] + y[2])


def div(x, y):
    if is_inf(x) or is_inf(y) or y[1] == 0:
        raise OverflowError
    return round_q(x[0] ^ y[0], x[1], y[1], x[2] - y[2])


def add(x, y):
    if is_inf(x) or is_inf(y):
        raise OverflowError
    # only used with non-negative operands here
    assert x[0] == 0 and y[0] == 0
    e = min(x[2], y[2])
    n = (x[1] << (x[2] - e)) + (y[1] << (y[2] - e))
    return round_q(0, n, 1, e)


def from_int(i):
    if i == 0:
        return (0, 0, 0)
    return round_q(1 if i < 0 else 0, abs(i), 1, 0)


def to_fraction(x):
    neg, m, e = x
    v = Fraction(m) * (Fraction(2) ** e)
    return -v if neg else v


# ---- bit patterns ---------------------------------------------------------------------

def from_bits(hex20):
    """20 hex digits: 4 of sign/exponent then 16 of significand."""
    se = int(hex20[:4], 16)
    sig = int(hex20[4:], 16)
    neg = se >> 15
    E = se & 0x7FFF
    if E == 0x7FFF:
        if sig & ((1 << 63) - 1):
            return 'nan'
        return '-inf' if neg else 'inf'
    if E == 0:
        return norm((neg, sig, EXT_MIN_Q))
    return norm((neg, sig, E - 16383 - 63))


def norm(x):
    neg, m, e = x
    if m == 0:
        return (neg, 0, 0)
    tz = (m & -m).bit_length() - 1
    return (neg, m >> tz, e + tz)


def to_bits(x):
    if x == 'inf':
        return '7fff8000000000000000'
    if x == '-inf':
        return 'ffff8000000000000000'
    neg, m, e = x
    if m == 0:
        return ('8000' if neg else '0000') + '0' * 16
    E = m.bit_length() - 1 + e          # power-of-two exponent
    if E < -16382:                      # subnormal
        sig = m << (e - EXT_MIN_Q)
        be = 0
    else:
        sig = m << (63 - (m.bit_length() - 1))
        be = E + 16383
    return '%04x%016x' % (be | (neg << 15), sig)


def dbl_to_bits(x):
    neg, m, e = x
    if m == 0:
        return '%016x' % (neg << 63)
    E = m.bit_length() - 1 + e
    if E < -1022:
        sig = m << (e - DBL_MIN_Q)
        be = 0
    else:
        sig = (m << (52 - (m.bit_length() - 1))) & ((1 << 52) - 1)
        be = E + 1023
    return '%016x' % ((neg << 63) | (be << 52) | sig)


# ---- powers of ten --------------------------------------------------------------------

P_SMALL = [ext_round_exact(0, 10 ** k, 0) for k in range(32)]
P_MID = [ext_round_exact(0, 10 ** (32 * k), 0) for k in range(1, 16)]
P_BIG = [ext_round_exact(0, 10 ** (512 * k), 0) for k in range(1, 10)]


def scale(x, n):
    if n == 0:
        return x
    if is_inf(x):
        raise OverflowError
    if abs(n) >= 5120:
        if n > 0:
            return '-inf' if x[0] else 'inf'
        return (x[0], 0, 0)
    a = abs(n) % 32
    b = (abs(n) // 32) % 16
    c = abs(n) // 512
    op = mul if n > 0 else div
    # 10^0 is 1: multiplying by it changes nothing, so always applying it is harmless
    x = op(x, P_SMALL[a])
    if is_inf(x):
        return x
    if b:
        x = op(x, P_MID[b - 1])
        if is_inf(x):
            return x
    if c:
        x = op(x, P_BIG[c - 1])
    return x


# ---- ParseReal ------------------------------------------------------------------------

class ConvertError(Exception):
    pass


def float_msg(text):
    return b"'" + text + "' n'est pas une valeur en virgule flottante correcte".encode()


def int_msg(text):
    return b"'" + text + "' n'est pas une valeur entière correcte".encode()


def sep_bytes(sep):
    """The separator in force as UTF-8 bytes: unreadable code points leave '.'."""
    if sep == 0 or 0xD800 <= sep <= 0xDFFF or sep > 0x10FFFF:
        sep = ord('.')
    return chr(sep).encode('utf-8')


def parse_real(text, sep):
    """text: bytes. Returns an extended value or raises ConvertError."""
    sb = sep_bytes(sep)
    i = 0
    L = len(text)
    while i < L and text[i] == 0x20:
        i += 1
    neg = 0
    if i < L and text[i] in b'+-':
        neg = 1 if text[i] == ord('-') else 0
        i += 1
    ten = from_int(10)

    def digits(i, m):
        """Folds the run of digits at i into m, rounding at every step; an overflow is an
        error. Returns the index past the run, the new m and the number of digits."""
        start = i
        while i < L and 0x30 <= text[i] <= 0x39:
            m = mul(m, ten)
            if is_inf(m):
                raise ConvertError
            m = add(m, from_int(text[i] - 0x30))
            if is_inf(m):
                raise ConvertError
            i += 1
        return i, m, i - start

    try:
        i, m, whole = digits(i, ZERO)
        consumed = whole > 0
        f = 0
        if text[i:i + len(sb)] == sb and len(sb) > 0:
            i += len(sb)
            consumed = True
            i, m, f = digits(i, m)
        if not consumed:
            raise ConvertError
        ex = 0
        if i < L and text[i] in b'Ee':
            i += 1
            eneg = False
            if i < L and text[i] in b'+-':
                eneg = text[i] == ord('-')
                i += 1
            while i < L and 0x30 <= text[i] <= 0x39 and ex < 500:
                ex = ex * 10 + (text[i] - 0x30)
                i += 1
            if eneg:
                ex = -ex
        while i < L and text[i] == 0x20:
            i += 1
        if i != L:
            raise ConvertError
        r = scale(m, ex - f)
        if is_inf(r):
            raise ConvertError
    except OverflowError:
        raise ConvertError
    return (neg, r[1], r[2])


# ---- ParseInteger ---------------------------------------------------------------------

def parse_integer(text):
    L = len(text)
    if L == 0:
        raise ConvertError
    i = 0
    while i < L and text[i] == 0x20:
        i += 1
    rest = text[i:]
    hexd = b'0123456789abcdefABCDEF'
    prefix = None
    for p in (b'0x', b'0X', b'$', b'x', b'X'):
        if rest.startswith(p):
            prefix = p
            break
    if prefix is not None and len(rest) > len(prefix) and all(c in hexd for c in rest[len(prefix):]):
        digits = rest[len(prefix):].decode()
        v = int(digits, 16)
        if len(digits.lstrip('0')) > 8:
            raise ConvertError
        return v - (1 << 32) if v >= (1 << 31) else v
    j = 0
    neg = False
    if j < len(rest) and rest[j] in b'+-':
        neg = rest[j] == ord('-')
        j += 1
    ds = rest[j:]
    if len(ds) == 0 or not all(0x30 <= c <= 0x39 for c in ds):
        raise ConvertError
    v = int(ds.decode())
    if neg:
        v = -v
    if v < -(1 << 31) or v > (1 << 31) - 1:
        raise ConvertError
    return v


# ---- FormatReal -----------------------------------------------------------------------

def round_whole(x):
    """An extended value rounded to a whole number, ties to even: a Python int."""
    neg, m, e = x
    if e >= 0:
        return m << e
    q, r = divmod(m, 1 << -e)
    h = 1 << (-e - 1)
    if r > h or (r == h and (q & 1)):
        q += 1
    return q


def format_real(x, prec, sep):
    sb = sep_bytes(sep)
    if x == 'nan':
        return b'NAN'
    if x == 'inf':
        return b'INF'
    if x == '-inf':
        return b'-INF'
    prec = max(2, min(18, prec))
    neg, m, e2 = x
    if m == 0:
        return b'0'
    e = m.bit_length() - 1 + e2
    if e < -16382:
        return b'0'
    v = (0, m, e2)
    X = (e * 19728) // 65536 + 1

    def digits_for(X):
        s = scale(v, 18 - X)
        assert not is_inf(s)
        return round_whole(s)

    N = digits_for(X)
    if N < 10 ** 17:
        X -= 1
        N = digits_for(X)
    if N >= 10 ** 18:
        q = div(from_int(N), from_int(10))
        N = round_whole(q)
        X += 1
    s = str(N)
    if len(s) != 18:
        # the steps above always leave 18 digits; say so loudly if they ever do not
        raise AssertionError('no 18-digit expansion for %r' % (x,))
    if prec < 18 and s[prec] >= '5':
        t = str(int(s[:prec]) + 1)
        if len(t) > prec:
            t = '1'
            X += 1
        s = t
    else:
        s = s[:prec]
    D = s.rstrip('0')
    out = b''
    if X > prec or X < -3:
        out = D[0].encode()
        if len(D) > 1:
            out += sb + D[1:].encode()
        out += b'E' + str(X - 1).encode()
    elif X <= 0:
        out = b'0'
        if D:
            out += sb + b'0' * (-X) + D.encode()
    else:
        head = D[:X].ljust(X, '0')
        out = head.encode()
        if len(D) > X:
            out += sb + D[X:].encode()
    if neg:
        out = b'-' + out
    return out


def format_integer(i):
    return str(i).encode()


# ---- the estimate ---------------------------------------------------------------------

class Overflow(Exception):
    pass


def dbl(x):
    """x rounded to the nearest double; Overflow when that gives an infinity."""
    if is_inf(x):
        raise Overflow
    neg, m, e = x
    r = round_q(neg, m, 1, e, prec=53, min_q=DBL_MIN_Q, max_exp=DBL_MAX_EXP)
    if is_inf(r):
        raise Overflow
    return r


MASCULIN = b'Masculin'
FEMININ = 'Féminin'.encode()
WOMEN = (0, 0x999999999999999A, -64)


def run_estimate(fields, sep):
    """fields: dict name -> bytes. Returns (list of writes, error or None)."""
    writes = []

    def write(name, val):
        t = format_real(val, 15, sep)
        fields[name] = t
        writes.append((name, t))

    def preal(name):
        t = fields[name]
        try:
            return parse_real(t, sep)
        except ConvertError:
            raise RunError('C', float_msg(t))

    def pint(name):
        t = fields[name]
        try:
            return parse_integer(t)
        except ConvertError:
            raise RunError('C', int_msg(t))

    def d(x):
        try:
            return dbl(x)
        except Overflow:
            raise RunError('O', 'Débordement en virgule flottante'.encode())

    try:
        W = d(preal('Edit5'))
        S = d(preal('EditFloat'))
        V = pint('Edit1')
        P = mul(from_int(V), S)
        Q = mul(P, from_int(8))
        A0 = div(Q, from_int(1000))
        write('FlatEdit', A0)
        A = d(preal('FlatEdit'))
        write('Edit12', mul(A, from_int(7)))
        for sex, factor in ((MASCULIN, None), (FEMININ, WOMEN)):
            if fields['FlatComboBox1'] == sex:
                if factor is None:
                    D0 = div(mul(W, from_int(7)), from_int(10))
                else:
                    D0 = mul(factor, W)
                write('FlatEdit2', D0)
                Dv = d(preal('FlatEdit2'))
                if Dv[1] != 0:
                    write('FlatEdit3', div(A, Dv))
    except RunError as err:
        return writes, (err.kind, err.msg)
    return writes, None


class RunError(Exception):
    def __init__(self, kind, msg):
        super().__init__(kind)
        self.kind = kind
        self.msg = msg


# ---- the table of reference cases -----------------------------------------------------
# Random extended values of every size (subnormals included) at precisions 0 to 20, random
# texts of every shape under both separators, and complete estimate runs on random field
# texts, with what the model gives for each.

def bits_pair(x):
    """(significand, sign and exponent) of an extended value of the model."""
    b = int(to_bits(x), 16)
    return b & ((1 << 64) - 1), b >> 64


def nearest_extended(q):
    """A Fraction rounded to extended: (neg, mant, exp) or an infinity."""
    return round_q(1 if q < 0 else 0, abs(q.numerator), q.denominator, 0)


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
        v = nearest_extended(q)
        if is_inf(v) or v[1] == 0:
            return 1 << 63, 16383
        sig, se = bits_pair(v)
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


def c_string(s):
    out = '"'
    for ch in (s if isinstance(s, bytes) else s.encode("utf-8")):
        if ch in (0x22, 0x5C):
            out += "\\" + chr(ch)
        elif 0x20 <= ch < 0x7F:
            out += chr(ch)
        else:
            out += "\\x%02X\"\"" % ch
    return out + '"'


RESULT_FIELDS = ('FlatEdit', 'Edit12', 'FlatEdit2', 'FlatEdit3')


def estimate_texts(weight, strength, volume, sex):
    """The result texts (None: unchanged) of a run under the comma, and whether it ended on
    the overflow error. The inputs are numbers, so no conversion error can end it."""
    fields = {'Edit5': weight.encode(), 'EditFloat': strength.encode(), 'Edit1': volume.encode(),
              'FlatComboBox1': sex.encode()}
    writes, err = run_estimate(fields, 0x2C)
    assert err is None or err[0] == 'O', (weight, strength, volume, err)
    texts = dict(writes)
    return [texts.get(name) for name in RESULT_FIELDS], err is not None


def write_estimate_cases(count, rng):
    print("// EstimateCase: weight, strength, volume, sex, alcohol, energy, hidden, level")
    print("// (nullptr: unchanged), overflow.")
    print("#define SOBRIMEX_ESTIMATE_CASES \\")
    for _ in range(count):
        weight = random_field_number(rng, ",")
        strength = random_field_number(rng, ",")
        volume = str(rng.choice([rng.randrange(0, 5000), rng.randrange(-2 ** 31, 2 ** 31)]))
        sex = rng.choice(["Masculin", "F\u00e9minin", "Masculin", "F\u00e9minin", ""])
        texts, overflow = estimate_texts(weight, strength, volume, sex)
        cells = [c_string(t) if t is not None else "nullptr" for t in texts]
        print("  {%s, %s, %s, %s, %s, %s}, \\" % (
            c_string(weight), c_string(strength), c_string(volume), c_string(sex),
            ", ".join(cells), "true" if overflow else "false"))
    print()


def write_cases(count, seed):
    rng = random.Random(seed)
    print("// SPDX-License-Identifier: GPL-3.0-or-later")
    print("// Generated by exact_model.py cases %d %d; do not edit by hand." % (count, seed))
    print("// FormatCase: significand, sign and exponent, precision, separator, text.")
    print("// ParseCase: separator, text, valid, significand, sign and exponent.")
    print("#define SOBRIMEX_FORMAT_CASES \\")
    for _ in range(count):
        sig, se = random_extended(rng)
        p = rng.randrange(0, 21)
        sep = rng.choice([",", "."])
        text = format_real(from_bits('%04x%016x' % (se, sig)), p, ord(sep))
        print("  {0x%016XULL, 0x%04X, %d, U'%s', %s}, \\" % (sig, se, p, sep, c_string(text)))
    print()
    print("#define SOBRIMEX_PARSE_CASES \\")
    for _ in range(count):
        sep = rng.choice([",", "."])
        text = random_text(rng, sep)
        try:
            sig, se = bits_pair(parse_real(text.encode(), ord(sep)))
            print("  {U'%s', %s, true, 0x%016XULL, 0x%04X}, \\" % (sep, c_string(text), sig, se))
        except ConvertError:
            print("  {U'%s', %s, false, 0, 0}, \\" % (sep, c_string(text)))
    print()
    write_estimate_cases(count // 3, rng)


def main(argv):
    if len(argv) == 4 and argv[1] == "cases":
        write_cases(int(argv[2]), int(argv[3]))
        return 0
    if len(argv) >= 3 and argv[1] == "audit":
        # The audit's cases import this model under its module name.
        sys.modules.setdefault("exact_model", sys.modules[__name__])
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "audit"))
        import audit_cases
        return audit_cases.main(argv[2:])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

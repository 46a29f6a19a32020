# SPDX-License-Identifier: GPL-3.0-or-later
"""The audit's cases: generates number-text cases, runs them through the audit driver and
checks every answer against the exact model (../exact_model.py, which runs this as
"exact_model.py audit DRIVER [--seed N] [--scale K] [--show M]"). main() returns 0 when every
case agrees, 1 otherwise (the first mismatches of each kind shown).
"""
import argparse
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import exact_model as M  # noqa: E402

COMMA, POINT = 0x2C, 0x2E


def hx(b):
    return b.hex() if b else '_'


def rand_bits(rng, E=None, sig=None, neg=None):
    if E is None:
        E = rng.randrange(0, 0x7FFF)
    if sig is None:
        sig = rng.getrandbits(64)
    if E == 0:
        sig &= (1 << 63) - 1
    else:
        sig |= 1 << 63
    if neg is None:
        neg = rng.getrandbits(1)
    return '%04x%016x' % ((neg << 15) | E, sig)


def ext_of_fraction(neg, n, d):
    return M.round_q(neg, n, d, 0)


def neighbours(x, k):
    """The k-th extended neighbour of a finite positive-or-negative x (k may be negative)."""
    b = int(M.to_bits(x), 16)
    se, sig = b >> 64, b & ((1 << 64) - 1)
    neg = se >> 15
    E = se & 0x7FFF
    # magnitude as a single integer line: subnormals then normals, 2^63 per binade
    if E == 0:
        line = sig
    else:
        line = (E - 1) * (1 << 63) + sig
    line += k
    if line < 0:
        line = 0
    if line < (1 << 63):
        E2, sig2 = 0, line
    else:
        E2 = line // (1 << 63)
        sig2 = (1 << 63) + line % (1 << 63)
        if E2 >= 0x7FFF:
            E2, sig2 = 0x7FFE, (1 << 64) - 1
    return '%04x%016x' % ((neg << 15) | E2, sig2)


# ---- case generators: each yields (kind, driver line, expected answer) -----------------

def expect_parse_real(text, sep):
    try:
        return 'OK ' + M.to_bits(M.parse_real(text, sep))
    except M.ConvertError:
        return 'ERR C ' + M.float_msg(text).hex()


def expect_parse_integer(text):
    try:
        return 'OK %d' % M.parse_integer(text)
    except M.ConvertError:
        return 'ERR C ' + M.int_msg(text).hex()


def expect_format(bits, prec, sep):
    return 'OK ' + hx(M.format_real(M.from_bits(bits), prec, sep))


def fmt_case(kind, bits, prec, sep):
    return (kind, 'F %x %s %d' % (sep, bits, prec), expect_format(bits, prec, sep))


def gen_format(rng, n):
    for _ in range(n):
        sep = rng.choice((COMMA, POINT))
        prec = rng.choice((rng.randrange(0, 21), rng.randrange(0, 21), rng.choice((-1, -1000, 19, 100, -2 ** 31, 2 ** 31 - 1))))
        r = rng.random()
        if r < 0.45:
            bits = rand_bits(rng)
        elif r < 0.55:
            bits = rand_bits(rng, E=rng.choice((0, 1, 2, 3, 0x7FFE, 0x7FFD, 0x7FFC)))
        elif r < 0.70:
            # near a power of two
            E = rng.randrange(1, 0x7FFF)
            sig = rng.choice(((1 << 63) + rng.randrange(0, 8), (1 << 64) - 1 - rng.randrange(0, 8)))
            bits = rand_bits(rng, E=E, sig=sig)
        elif r < 0.90:
            # near a power of ten
            k = rng.randrange(-4950, 4933)
            if k >= 0:
                x = M.round_q(0, 10 ** k, 1, 0)
            else:
                x = M.round_q(0, 1, 10 ** -k, 0)
            if M.is_inf(x) or x[1] == 0:
                continue
            bits = neighbours(x, rng.randrange(-3, 4))
            if rng.getrandbits(1):
                bits = '%04x' % (int(bits[:4], 16) | 0x8000) + bits[4:]
        elif r < 0.95:
            # whole numbers of 18 and 19 digits, many ending in 5: the division by ten and its
            # rounding to a whole number
            v = rng.randrange(10 ** 17, 2 ** 64)
            if rng.getrandbits(1):
                v = v // 10 * 10 + 5
            x = M.round_q(rng.getrandbits(1), v, 1, 0)
            bits = M.to_bits(x)
        else:
            # moderate magnitudes where the layout changes
            E = 16383 + rng.randrange(-20, 70)
            bits = rand_bits(rng, E=E)
        yield fmt_case('format', bits, prec, sep)
    for bits in ('7fff8000000000000000', 'ffff8000000000000000', '7fffc000000000000000',
                 '00000000000000000000', '80000000000000000000', '00018000000000000000',
                 '0000ffffffffffffffff' if False else '00007fffffffffffffff', '7ffeffffffffffffffff',
                 'fffeffffffffffffffff', '00010000000000000000' if False else '00018000000000000001'):
        for prec in (0, 2, 9, 15, 18, 20):
            yield fmt_case('format-special', bits, prec, COMMA)


def gen_ties(rng, n):
    """Values whose 18-digit expansion has digit P+1 = 5 then zeros, and their neighbours."""
    for _ in range(n):
        sep = rng.choice((COMMA, POINT))
        prec = rng.randrange(0, 21)
        p = max(2, min(18, prec))
        if p == 18:
            p = rng.randrange(2, 18)
        lead = rng.randrange(10 ** (p - 1), 10 ** p)
        if rng.random() < 0.15:
            lead = 10 ** p - 1        # all nines: carry out of the first digit
        digits = lead * 10 + 5                      # p+1 digits
        mode = rng.random()
        if mode < 0.5:
            X = rng.randrange(-8, 25)               # mostly exactly representable
        else:
            X = rng.randrange(-4930, 4932)
        # value = 0.digits * 10^X = digits * 10^(X - p - 1)
        ex = X - p - 1
        neg = rng.getrandbits(1)
        if ex >= 0:
            x = M.round_q(neg, digits * 10 ** ex, 1, 0)
        else:
            x = M.round_q(neg, digits, 10 ** -ex, 0)
        if M.is_inf(x) or x[1] == 0:
            continue
        k = rng.choice((0, 0, 0, -1, 1, -2, 2))
        bits = neighbours(x, k)
        yield fmt_case('ties', bits, prec, sep)


DIGITS = '0123456789'


def rand_digits(rng, n):
    return ''.join(rng.choice(DIGITS) for _ in range(n))


def rand_real_text(rng, sep_text):
    parts = []
    r = rng.random()
    if rng.random() < 0.3:
        parts.append(' ' * rng.randrange(1, 4))
    if rng.random() < 0.4:
        parts.append(rng.choice('+-'))
    intd = rand_digits(rng, rng.choice((0, 1, 1, 2, 3, 5, 10, 18, 19, 20, 25, 40)))
    if rng.random() < 0.2:
        intd = '0' * rng.randrange(1, 30) + intd
    parts.append(intd)
    if rng.random() < 0.6:
        parts.append(sep_text)
        frac = rand_digits(rng, rng.choice((0, 1, 2, 5, 10, 18, 20, 30, 40)))
        if rng.random() < 0.1:
            frac += '0' * rng.randrange(1, 40)
        parts.append(frac)
    if rng.random() < 0.55:
        parts.append(rng.choice('Ee'))
        if rng.random() < 0.6:
            parts.append(rng.choice('+-'))
        ec = rng.random()
        if ec < 0.15:
            pass
        elif ec < 0.5:
            parts.append(str(rng.randrange(0, 100)))
        elif ec < 0.7:
            parts.append(str(rng.choice((499, 500, 501, 4999, 5000, 4932, 4931, 4933, 4950, 4951,
                                         4952, 4940, 4945, 4960, 4965, 5100, 308, 309, 324))))
        elif ec < 0.85:
            parts.append(str(rng.randrange(0, 10000)))
        else:
            parts.append('0' * rng.randrange(1, 5) + str(rng.randrange(0, 5000)))
    if rng.random() < 0.25:
        parts.append(' ' * rng.randrange(1, 4))
    if r < 0.12:
        # something out of place
        pos = rng.randrange(0, len(''.join(parts)) + 1)
        t = ''.join(parts)
        bad = rng.choice(['\t', 'x', '.', ',', '-', '+', 'E', ' ', '1', '\u00a0', 'é', '0'])
        t = t[:pos] + bad + t[pos:]
        return t
    return ''.join(parts)


def gen_parse_real(rng, n):
    for _ in range(n):
        sep = rng.choice((COMMA, POINT))
        t = rand_real_text(rng, chr(sep)).encode('utf-8')
        yield ('parse', 'P %x %s' % (sep, hx(t)), expect_parse_real(t, sep))
    fixed = ['', ' ', '  ', ',', '-,', '+,', ',E', ',e5', '-', '+', 'E', 'E5', '+E', '1E', '1E+',
             '1E-', '1e', '1E+3', '1e-3', '1E499', '1E500', '1E501', '1E4999', '1E-4999', '1E5000',
             '1E05000', '1E0500', '0E4999', '0E5000', '0,0E4999', '1E-5000', '1 E5', '1E 5',
             '1E5 ', ' 1E5', '1,', ',1', '1,,1', '--1', '+-1', '\t1', '1\t', '1e4932', '1,1e4932',
             '1,2e4932', '1,189731495357231765e4932', '1,18973149535723176502e4932',
             '1,18973149535723176509e4932', '1,1897314953572317651e4932',
             '3,3621031431120935063e-4932', '3,645199531882474602528e-4951', '1,8e-4951',
             '1,9e-4951', '3,6e-4951', '3,7e-4951', '5e-4951', '7,2e-4951', '1e-4951', '2e-4951',
             '1' * 4933, '9' * 4932, '1' + '0' * 4931 + ',0', '1' + '0' * 4932,
             '0,' + '0' * 6000 + '1', '1' * 5000 + 'E-5000', '1' * 4950 + 'E-4950',
             '0' * 6000 + '1', '1' + '0' * 30 + 'E-30', '123456789012345678901234567890',
             '0,' + '9' * 40, '9' * 40 + 'E-40', '1E-400', '1E-4000', '1E4000', '4999E4999',
             ' ' * 100000 + '1', '1' + ' ' * 100000, '0' * 100000 + '1,5', '1,' + '5' * 100000,
             '1E' + '0' * 100000 + '5', '1E-' + '0' * 100000 + '499', ',' + '0' * 100000 + 'E5000',
             '1E+0499', '1E-0500', '1E49999', '1E499 ', '1E500 ', '1E5000 ', '1E+', '1E-+5',
             '1E5E5', '1,E5', ',E', '-,E-', '+,e+', '1,5E-', '1 ,5', '1, 5', '- 1', '+ 1']
    for sep in (COMMA, POINT):
        for t in fixed:
            tt = t.replace(',', chr(sep)) if sep == POINT else t
            b = tt.encode('utf-8')
            yield ('parse-fixed', 'P %x %s' % (sep, hx(b)), expect_parse_real(b, sep))
    # a separator of more than one byte, and an unreadable one
    for sep in (0x66B, 0x2396, 0x1F600, 0, 0xD800, 0x110000):
        for t in ('1\u066b5', '1\u23965', '1\U0001F6005', '1.5', '1,5', '\u066b', '-\u066b', '1\u066b'):
            b = t.encode('utf-8')
            yield ('parse-sep', 'P %x %s' % (sep, hx(b)), expect_parse_real(b, sep))


def gen_parse_subnormal(rng, n):
    """Texts whose value lands among the subnormals or at the ends of the range."""
    for _ in range(n):
        sep = rng.choice((COMMA, POINT))
        nd = rng.randrange(1, 30)
        d = str(rng.randrange(1, 10)) + rand_digits(rng, nd - 1)
        pos = rng.randrange(0, nd + 1)
        t = d[:pos] + chr(sep) + d[pos:] if pos < nd else d
        if rng.random() < 0.5:
            e = rng.randrange(-4965, -4925)
        else:
            e = rng.randrange(4925, 4935)
        t += 'E%d' % e
        b = t.encode()
        yield ('parse-range', 'P %x %s' % (sep, hx(b)), expect_parse_real(b, sep))


def gen_parse_integer(rng, n):
    fixed = ['', ' ', '0', '000', '250', ' 250', '  250', '+250', '-250', '00250', '250 ', '2,5',
             '2.5', '$FF', '$ff', 'x10', 'X10', '0x10', '0X1f', '0x', '0X', '$', 'x', 'X', '-$10',
             '+$10', '-x1', '-0x1', ' $FF', '$FFFFFFFF', '$80000000', '$7FFFFFFF', '$100000000',
             '$0000000100000000', '$00000000FFFFFFFF', '0x000000000', '2147483647', '-2147483648',
             '2147483648', '-2147483649', '0002147483647', '-0002147483648', '99999999999999999999',
             '-', '+', '--1', '+-1', '1-', '\t1', '1\t', '$G', '0xG', '00x1', '0$1', '$$1', '0x0x1',
             '1e3', '+0', '-0', '$-1', '\x001', '1\x00', '١']
    for t in fixed:
        b = t.encode('utf-8')
        yield ('int-fixed', 'I ' + hx(b), expect_parse_integer(b))
    for _ in range(n):
        r = rng.random()
        if r < 0.4:
            v = rng.choice((rng.randrange(-2 ** 31 - 5, 2 ** 31 + 5), rng.randrange(-1000, 1000),
                            rng.choice((2 ** 31 - 1, -2 ** 31, 2 ** 31, -2 ** 31 - 1)) + rng.randrange(-2, 3)))
            s = str(abs(v))
            if rng.random() < 0.2:
                s = '0' * rng.randrange(1, 6) + s
            sign = '-' if v < 0 else rng.choice(('', '', '+'))
            t = sign + s
        elif r < 0.75:
            nd = rng.randrange(1, 11)
            s = ''.join(rng.choice('0123456789abcdefABCDEF') for _ in range(nd))
            if rng.random() < 0.3:
                s = '0' * rng.randrange(1, 5) + s
            t = rng.choice(('$', 'x', 'X', '0x', '0X')) + s
        else:
            t = ''.join(rng.choice(' +-$xX0123456789aFgG,.') for _ in range(rng.randrange(0, 8)))
        if rng.random() < 0.2:
            t = ' ' * rng.randrange(1, 3) + t
        if rng.random() < 0.05:
            t += ' '
        b = t.encode()
        yield ('int', 'I ' + hx(b), expect_parse_integer(b))


def gen_scale(rng, n):
    for _ in range(n):
        bits = rand_bits(rng, E=16383 + rng.randrange(-200, 200), neg=0)
        k = rng.choice((rng.randrange(-5200, 5200), rng.randrange(-40, 40)))
        x = M.from_bits(bits)
        try:
            r = M.scale(x, k)
            exp = 'OK ' + M.to_bits(r)
        except OverflowError:
            continue
        yield ('scale', 'S %s %d' % (bits, k), exp)


def expect_double(bits):
    try:
        return 'OK ' + M.dbl_to_bits(M.dbl(M.from_bits(bits)))
    except M.Overflow:
        return 'ERR O ' + 'Débordement en virgule flottante'.encode().hex()


def gen_double(rng, n):
    for _ in range(n):
        r = rng.random()
        if r < 0.3:
            E = 16383 + rng.randrange(-1080, 1030)
            bits = rand_bits(rng, E=E)
        elif r < 0.6:
            # halfway and near-halfway between doubles
            E = 16383 + rng.randrange(-1080, 1025)
            sig = (rng.getrandbits(64) | (1 << 63)) & ~0x7FF
            sig |= rng.choice((0x400, 0x3FF, 0x401, 0, 0x7FF))
            bits = rand_bits(rng, E=E, sig=sig)
        elif r < 0.8:
            # around the largest double and the rounding that would give infinity
            E = 16383 + 1023
            top = (1 << 64) - 1
            sig = rng.choice((top, top - 0x400 + rng.randrange(-3, 4), top - 0x7FF, top - 0x800,
                              top - 0x401 + rng.randrange(0, 3)))
            bits = rand_bits(rng, E=E, sig=sig)
        else:
            # the double subnormals and their rounding edges
            E = 16383 - 1022 - rng.randrange(0, 60)
            sig = rng.getrandbits(64) | (1 << 63)
            shift = 11 + (16383 - 1022 - E)
            if shift < 64 and rng.random() < 0.5:
                sig = (sig >> shift << shift) | (1 << (shift - 1))
            bits = rand_bits(rng, E=E, sig=sig)
        yield ('double', 'D ' + bits, expect_double(bits))


def rand_field_number(rng, sep):
    r = rng.random()
    if r < 0.4:
        v = rng.choice((rng.randrange(0, 300), rng.randrange(0, 100000)))
        t = str(v)
        if rng.random() < 0.6:
            t += sep + rand_digits(rng, rng.randrange(0, 4))
    elif r < 0.7:
        t = rand_real_text(rng, sep)
    elif r < 0.85:
        t = str(rng.randrange(1, 10)) + sep + rand_digits(rng, rng.randrange(0, 20)) + 'E%d' % rng.randrange(-330, 330)
    else:
        t = rng.choice(('0', '-0', ',', '-,', '00,00', '0,0', '', '70.5', '7-0', '1E600', '1' + '0' * 308,
                        '1E-320', '4,9E-324', '2,4E-324', '1,7976931348623157E308', '1,797693134862315807E308',
                        '1,797693134862315808E308', '2E308')).replace(',', sep)
    if rng.random() < 0.3:
        t = '-' + t if not t.startswith('-') else t
    return t


def rand_volume(rng):
    r = rng.random()
    if r < 0.6:
        return str(rng.randrange(0, 5000))
    if r < 0.8:
        return str(rng.randrange(-2 ** 31, 2 ** 31))
    return rng.choice(('', ' 250', '250 ', '2,5', '$FF', '0x7FFFFFFF', '$80000000', '-2147483648',
                       '2147483647', '000', 'x', '+0'))


FIELD_ORDER = ('Edit5', 'EditFloat', 'Edit1', 'FlatComboBox1', 'FlatEdit2', 'FlatEdit3')


def expect_run(values, sep):
    fields = dict(zip(FIELD_ORDER, values))
    fields.setdefault('FlatEdit', b'')
    fields.setdefault('Edit12', b'')
    writes, err = M.run_estimate(fields, sep)
    out = 'OK ' + (','.join('%s=%s' % (n, hx(t)) for n, t in writes) or '_')
    if err:
        out += ' ERR %s %s' % (err[0], err[1].hex())
    return out


def gen_run(rng, n):
    for _ in range(n):
        sep = rng.choice((COMMA, COMMA, POINT))
        s = chr(sep)
        sex = rng.choice(('Masculin', 'Féminin', 'Masculin', 'Féminin', '', 'masculin', 'Feminin', 'Masculin '))
        vals = [rand_field_number(rng, s).encode(), rand_field_number(rng, s).encode(),
                rand_volume(rng).encode(), sex.encode(), b'hidden', b'level']
        line = 'R %x ' % sep + ' '.join(hx(v) for v in vals)
        yield ('run', line, expect_run(vals, sep))


def gen_int_format(rng, n):
    for v in [0, -1, 1, 2 ** 63 - 1, -2 ** 63, -250] + [rng.randrange(-2 ** 63, 2 ** 63) for _ in range(n)]:
        yield ('format-int', 'G %d' % v, 'OK ' + str(v))


def what_limited(answer):
    """An error message reaches the driver through what(), which ends at the first NUL byte."""
    words = answer.split(' ')
    if len(words) >= 2 and words[-2] in ('C', 'O') and words[-3] == 'ERR':
        raw = bytes.fromhex(words[-1])
        if b'\0' in raw:
            words[-1] = raw[:raw.index(b'\0')].hex() or '_'
    return ' '.join(words)


def gen_every_power(rng, step):
    """Every power of ten the tables can give: 1 scaled by 10^n, the text 1En, and the
    extended value nearest to 10^n written back, at the two precisions the program uses."""
    for n in range(-5125, 5125, step):
        yield ('scale-every', 'S 3fff8000000000000000 %d' % n, 'OK ' + M.to_bits(M.scale(M.from_int(1), n)))
    for n in range(-4999, 5000, step):
        b = ('1E%d' % n).encode()
        yield ('parse-every', 'P 2c %s' % hx(b), expect_parse_real(b, COMMA))
    for n in range(-4951, 4933, step):
        x = M.round_q(0, 10 ** n, 1, 0) if n >= 0 else M.round_q(0, 1, 10 ** -n, 0)
        if M.is_inf(x) or x[1] == 0:
            continue
        bits = M.to_bits(x)
        for prec in (9, 15):
            yield fmt_case('format-every', bits, prec, COMMA)


def main(argv):
    ap = argparse.ArgumentParser(prog='exact_model.py audit')
    ap.add_argument('driver')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--scale', type=float, default=1.0)
    ap.add_argument('--show', type=int, default=5)
    ap.add_argument('--power-step', type=int, default=1,
                    help='take every n-th power of ten in the walk over the whole range')
    args = ap.parse_args(argv)
    rng = random.Random(args.seed)

    def k(n):
        return max(1, int(n * args.scale))

    cases = []
    for gen, n in ((gen_format, 6000), (gen_ties, 6000), (gen_parse_real, 6000),
                   (gen_parse_subnormal, 2000), (gen_parse_integer, 3000), (gen_scale, 2000),
                   (gen_double, 3000), (gen_run, 3000), (gen_int_format, 200)):
        cases.extend(gen(rng, k(n)))
    cases.extend(gen_every_power(rng, args.power_step))
    data = ''.join(c[1] + '\n' for c in cases)
    proc = subprocess.run([args.driver], input=data, capture_output=True, text=True)
    got = proc.stdout.splitlines()
    if proc.returncode != 0 or len(got) != len(cases):
        print('driver failed: status %d, %d answers for %d cases' % (proc.returncode, len(got), len(cases)))
        print(proc.stderr[-2000:])
        return 1
    counts, bad = {}, {}
    for (kind, line, exp), ans in zip(cases, got):
        counts[kind] = counts.get(kind, 0) + 1
        exp = what_limited(exp)
        if ans != exp:
            bad.setdefault(kind, []).append((line, exp, ans))
    for kind in counts:
        print('%-15s %6d cases, %d mismatches' % (kind, counts[kind], len(bad.get(kind, []))))
    for kind, items in bad.items():
        print('--- %s' % kind)
        for line, exp, ans in items[:args.show]:
            print('  case    ', line[:300])
            print('  model   ', exp[:300])
            print('  library ', ans[:300])
    return 1 if bad else 0


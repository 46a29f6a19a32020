#!/usr/bin/env bash
# Runs a test program against a print server of its own: a second cupsd with its own
# configuration, spool and socket in a temporary folder, holding one cups-pdf queue
# "Brouillon" and no default destination. The server the other tests share (and its
# default queue) is not touched. The program gets CUPS_SERVER set to the private socket
# and PRIVATE_CUPS_QUEUE to the queue's name.
#
#   with-private-cupsd.sh PROGRAM [ARGS...]
#
# Exits 77 (the test's skip code) when cupsd or lpadmin is missing or the server does not
# come up; otherwise with the program's status. The server and its folder are removed.
set -uo pipefail

skip() { echo "SKIPPED: $*" >&2; exit 77; }

cupsd_bin=/usr/sbin/cupsd
[ -x "$cupsd_bin" ] || skip "cupsd is not installed (scripts/install-deps.sh installs it)"
command -v lpadmin >/dev/null 2>&1 || skip "lpadmin is not installed"
[ -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ] || skip "the cups-pdf driver is not installed"

# A short path: the socket's name must fit a Unix socket address.
dir=$(mktemp -d /tmp/sbx-cups.XXXXXX) || skip "no temporary folder"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

mkdir -p "$dir/etc/ppd" "$dir/etc/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log"
sock="$dir/cups.sock"

cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel warn
Listen $sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
CONF

"$cupsd_bin" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
pid=$!

up=0
for _ in $(seq 1 300); do
  if lpstat -h "$sock" -r 2>/dev/null | grep -q 'is running'; then up=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$up" -ne 1 ]; then
  cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null >&2
  skip "the private print server did not start"
fi

queue=Brouillon
if ! lpadmin -h "$sock" -p "$queue" -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>"$dir/log/lpadmin.err"; then
  cat "$dir/log/lpadmin.err" >&2
  skip "the private print server refused the queue"
fi
# A new server may take its first queue as its default: this one must have none.
if lpstat -h "$sock" -d 2>/dev/null | grep -q "$queue"; then
  lpadmin -h "$sock" -d "" >/dev/null 2>&1 || lpadmin -h "$sock" -x "$queue"
fi

export CUPS_SERVER="$sock"
export PRIVATE_CUPS_QUEUE="$queue"
unset PRINTER LPDEST
# Per-user defaults (lpoptions -d) would name a default the private server does not have.
export HOME="$dir/home"
mkdir -p "$HOME"

"$@"
exit $?

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The system install, staged in a scratch folder as a package would be (prefix /usr): every
# file in its place and valid for the tools a desktop reads it with.
#
#   tests/packaging/installed_files.sh BUILD_DIR PROJECT_VERSION
#
# Exit code 0 when every check passed, 1 otherwise.
set -uo pipefail
build=${1:?usage: installed_files.sh BUILD_DIR PROJECT_VERSION}
version=${2:?usage: installed_files.sh BUILD_DIR PROJECT_VERSION}

failures=0
pass() { echo "ok   $*"; }
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
check() { # check WHAT EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then pass "$1: '$3'"; else fail "$1: expected '$2', got '$3'"; fi
}

stage=$(mktemp -d /tmp/sobrimex-install.XXXXXX)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 || {
  cat "$stage.log"
  rm -f "$stage.log"
  echo "FAIL cmake --install"
  exit 1
}
rm -f "$stage.log"
usr="$stage/usr"

# --- Every file in its place -------------------------------------------------------------
# path under /usr, then what it must be
expected=(
  "bin/sobrimex                                       executable"
  "lib/sobrimex/modules/libsobrimex_print.so          module"
  "share/sobrimex/sobrimex.chm                        chm"
  "share/applications/sobrimex.desktop                file"
  "share/metainfo/org.example.sobrimex.metainfo.xml   file"
  "share/icons/hicolor/16x16/apps/sobrimex.png        png 16x16"
  "share/icons/hicolor/32x32/apps/sobrimex.png        png 32x32"
  "share/icons/hicolor/48x48/apps/sobrimex.png        png 48x48"
  "share/icons/hicolor/64x64/apps/sobrimex.png        png 64x64"
  "share/icons/hicolor/scalable/apps/sobrimex.svg     svg"
  "share/man/man1/sobrimex.1.gz                       gzip"
  "share/man/fr/man1/sobrimex.1.gz                    gzip"
  "share/doc/sobrimex/LICENSE                         licence"
  "share/doc/sobrimex/NEWS                            file"
)
for entry in "${expected[@]}"; do
  read -r path kind size <<<"$entry"
  file="$usr/$path"
  if [ ! -f "$file" ]; then
    fail "$path is not installed"
    continue
  fi
  case $kind in
    executable) [ -x "$file" ] && pass "$path is executable" || fail "$path is not executable" ;;
    module) file -b "$file" | grep -q 'shared object' && pass "$path is a loadable module" || fail "$path is no shared object" ;;
    chm) [ "$(head -c 4 "$file")" == "ITSF" ] && pass "$path is a compiled help file" || fail "$path is no .chm file" ;;
    png) check "$path size" "$size" "$(identify -format '%wx%h' "png:$file" 2>&1)" ;;
    svg) grep -q '<svg' "$file" && pass "$path is an SVG picture" || fail "$path is no SVG picture" ;;
    gzip) gzip -t "$file" 2>/dev/null && pass "$path is compressed" || fail "$path is no gzip file" ;;
    file) pass "$path is installed" ;;
    licence) head -n 2 "$file" | grep -q 'GNU GENERAL PUBLIC LICENSE' && grep -q '^ *Version 3, 29 June 2007' "$file" &&
      pass "$path is the GNU GPL, version 3" || fail "$path is not the GNU GPL, version 3" ;;
  esac
done

# Nothing beside the program in bin/, nothing the list above does not know of.
check "files in bin/" "sobrimex" "$(ls -A "$usr/bin" | paste -sd' ')"
unexpected=$(cd "$usr" && find . -type f | sed 's|^\./||' | sort |
  grep -vxF -f <(for entry in "${expected[@]}"; do echo "${entry%% *}"; done))
check "files the install holds beyond the list" "" "$unexpected"

# --- The desktop reads them ------------------------------------------------------------------
desktop="$usr/share/applications/sobrimex.desktop"
metainfo="$usr/share/metainfo/org.example.sobrimex.metainfo.xml"
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
  pass "desktop-file-validate: no remark"
else
  fail "desktop-file-validate: $out"
fi
# --no-net: the screenshot's web address is not fetched (no network here).
if out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1); then
  pass "appstreamcli validate"
else
  fail "appstreamcli validate: $out"
fi
entry_key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
xml_text() { sed -n "s|.*<$1[^>]*>\([^<]*\)</$1>.*|\1|p" "$metainfo" | head -n 1; }
# Each piece names another: the icon, the program, the desktop entry, the version.
check "Exec names the installed program" "sobrimex" "$(entry_key Exec)"
[ -x "$usr/bin/$(entry_key Exec)" ] && pass "Exec is in bin/" || fail "Exec '$(entry_key Exec)' is not in bin/"
check "Icon names the installed icons" "sobrimex" "$(entry_key Icon)"
check "the metainfo's launchable" "$(basename "$desktop")" "$(xml_text launchable)"
check "the metainfo's program" "$(entry_key Exec)" "$(xml_text binary)"
check "the metainfo's release" "$version" "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)"
check "the news's version" "$version" "$(sed -n '1s/^SOBRIMEX \([^ ]*\) .*/\1/p' "$usr/share/doc/sobrimex/NEWS")"
for lang in "" "fr"; do
  key="Name${lang:+[$lang]}" comment="Comment${lang:+[$lang]}"
  [ -n "$(entry_key "${key//[/\\[}")" ] && pass "desktop entry has $key" || fail "desktop entry lacks $key"
  [ -n "$(entry_key "${comment//[/\\[}")" ] && pass "desktop entry has $comment" || fail "desktop entry lacks $comment"
done
for tag in summary description; do
  grep -q "<$tag>" "$metainfo" && pass "metainfo has an English $tag" || fail "metainfo lacks an English $tag"
done
grep -q '<summary xml:lang="fr">' "$metainfo" && pass "metainfo has a French summary" || fail "metainfo lacks a French summary"
grep -q '<p xml:lang="fr">' "$metainfo" && pass "metainfo has a French description" || fail "metainfo lacks a French description"

# The manual page renders without a warning from groff.
if out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$usr/share/man/man1/sobrimex.1.gz" 2>&1 >"$stage/man.txt") &&
  [ -z "$out" ]; then
  pass "the manual page renders without warnings"
else
  fail "the manual page: $out"
fi
grep -q '/usr/share/sobrimex/sobrimex.chm' "$stage/man.txt" && pass "the manual page names the help file" ||
  fail "the manual page does not name /usr/share/sobrimex/sobrimex.chm"

if [ "$failures" -eq 0 ]; then
  echo "all checks passed"
  exit 0
fi
echo "$failures check(s) failed"
exit 1

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every place that states SOBRIMEX's licence states the same one: the GNU GPL, version 3
# or later, held by the SOBRIMEX contributors, the years running to the year of the last
# release (the newest entry of debian/changelog). LICENSE is that licence's text, and
# every source and script says it at its top with an SPDX identifier.
#
#   tests/packaging/licence_test.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:?usage: licence_test.sh SOURCE_DIR}
cd "$source_dir" || exit 1

failures=0
pass() { echo "ok   $*"; }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
has() { # has WHAT FILE TEXT: the file holds the text, as written
  if grep -qF -- "$3" "$2"; then pass "$1"; else fail "$1: '$3' not in $2"; fi
}

release_year=$(sed -n '0,/^ -- /s/^ -- .*  [A-Z][a-z][a-z], [0-9]* [A-Z][a-z][a-z] \([0-9]*\) .*/\1/p' debian/changelog)
[ -n "$release_year" ] || fail "no date in debian/changelog's first entry"
years="2024-$release_year"

head -n 2 LICENSE | grep -q 'GNU GENERAL PUBLIC LICENSE' && grep -q '^ *Version 3, 29 June 2007' LICENSE &&
  pass "LICENSE is the GNU GPL, version 3" || fail "LICENSE is not the GNU GPL, version 3"

# debian/copyright: the whole tree (Files: *) under GPL-3+, held by the contributors.
whole=$(awk '/^Files: \*$/ { on = 1; next } /^$/ { on = 0 } on' debian/copyright)
if grep -qx "Copyright: $years the SOBRIMEX contributors" <<<"$whole" && grep -qx 'License: GPL-3+' <<<"$whole"; then
  pass "debian/copyright: the tree is GPL-3+, $years the SOBRIMEX contributors"
else
  fail "debian/copyright's Files: * paragraph: $(paste -sd'|' <<<"$whole")"
fi
grep -q '^License: GPL-3+$' debian/copyright && grep -q '/usr/share/common-licenses/GPL-3' debian/copyright &&
  pass "debian/copyright has the GPL-3+ paragraph" || fail "debian/copyright lacks the GPL-3+ paragraph"

# The program's own notices, in French: the caption's and the sheet's holder and years,
# the record window's rights line; the help file; the metainfo; the Windows installer.
notice="© $years les contributeurs de SOBRIMEX"
has "the rights notice" window_base/program_texts.h "kRightsNotice = \"$notice\""
has "the sheet's version line" window_base/program_texts.h "kSheetVersionLine = \"Version 2.2 , $notice\""
has "the record window's rights line" window_base/program_texts.h 'kRightsReservedLine = "Licence GNU GPL 3 ou ultérieure"'
has "the help file's holder" assets/help/limites.html "$notice"
has "the help file's licence" assets/help/limites.html "version 3 ou (à votre choix)"
has "the metainfo's licence" assets/org.example.sobrimex.metainfo.xml '<project_license>GPL-3.0-or-later</project_license>'
has "the installer's copyright" packaging/windows/sobrimex.nsi "\"LegalCopyright\" \"© $years les contributeurs de \${PRODUCT}"
has "the installer's licence page" packaging/windows/sobrimex.nsi 'MUI_PAGE_LICENSE "${LICENSE_FILE}"'

# Every source and script: the identifier on its first line, or its second after a "#!".
unmarked=()
while IFS= read -r -d '' file; do
  first=$(head -n 1 "$file")
  [[ $first == '#!'* ]] && first=$(sed -n 2p "$file")
  [[ $first == *'SPDX-License-Identifier: GPL-3.0-or-later'* ]] || unmarked+=("${file#./}")
done < <(find . \( -name '.git' -o -name 'build*' -o -name 'obj-*' -o -path './debian/sobrimex' -o -path './debian/.debhelper' \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' -o -name '*.py' -o -name '*.sh' -o -name '*.cmake' \
  -o -name 'CMakeLists.txt' -o -name '*.nsi' -o -path './debian/rules' -o -path './debian/tests/installed-program' \) -print0)
if [ "${#unmarked[@]}" -eq 0 ]; then
  pass "every source and script carries SPDX-License-Identifier: GPL-3.0-or-later"
else
  fail "without the SPDX identifier at the top: ${unmarked[*]}"
fi

[ "$failures" -eq 0 ] && { echo "all checks passed"; exit 0; }
echo "$failures check(s) failed"
exit 1

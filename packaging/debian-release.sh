#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as one release of Debian gets it. debian/ is the package for
# unstable (2.2-1); a release's build is that package with a changelog entry of its own,
# whose version says the release (2.2-1~deb12u1, 2.2-1~deb13u1), and with the control
# fields that release has otherwise: its policy version and its names for the packages
# depended on. Every difference between the releases is written here, and only here.
#   packaging/debian-release.sh control SUITE          # the release's debian/control
#   packaging/debian-release.sh changelog SUITE        # the release's debian/changelog
#   packaging/debian-release.sh version SUITE          # the release's package version
#   packaging/debian-release.sh apply SUITE TREE       # makes TREE/debian the release's
# SUITE: bookworm (Debian 12) or trixie (Debian 13).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
action=${1:?control, version or apply}
suite=${2:?a Debian suite: bookworm or trixie}

# The release's number, the policy version its lintian knows as the latest, and the
# names it has for what unstable's debian/control names otherwise ("unstable's|its own").
case "$suite" in
  bookworm)
    number=12 policy=4.6.2
    # Before the 64-bit time rename; the Liberation fonts of version 2 still in a package
    # of their own (fonts-liberation is version 1 there, with other widths).
    renames=("libcups2t64|libcups2" "fonts-liberation (>= 1:2.1)|fonts-liberation2")
    ;;
  trixie)
    number=13 policy=4.7.2
    renames=()
    ;;
  *) echo "no Debian package for the suite $suite" >&2; exit 1 ;;
esac

changelog=$root/debian/changelog
base_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
version="$base_version~deb${number}u1"

control() {
  local text rename from to
  text=$(sed "s/^Standards-Version: .*/Standards-Version: $policy/" "$root/debian/control")
  for rename in "${renames[@]}"; do
    from=${rename%%|*} to=${rename#*|}
    # A whole dependency only: the name followed by its end, a blank or a comma.
    text=$(FROM="$from" TO="$to" perl -0pe 's/(?<=[\s,:])\Q$ENV{FROM}\E(?=[\s,]|$)/$ENV{TO}/mg' <<<"$text")
  done
  printf '%s\n' "$text"
}

# The release's entry on top. It is dated a minute after unstable's last one: a newer
# entry has a newer date, and the build's time stamps, taken from the changelog, follow
# from the sources alone, whatever the day of the build.
release_changelog() {
  local date
  date=$(LC_ALL=C TZ=UTC0 date -u -R -d "@$(($(dpkg-parsechangelog -l "$changelog" -S Timestamp) + 60))")
  printf '%s (%s) %s; urgency=medium\n\n' "$(dpkg-parsechangelog -l "$changelog" -S Source)" "$version" "$suite"
  printf '  * Built for Debian %s (%s).\n\n' "$number" "$suite"
  printf ' -- %s  %s\n\n' "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" "$date"
  cat "$changelog"
}

case "$action" in
  control) control ;;
  changelog) release_changelog ;;
  version) echo "$version" ;;
  apply)
    tree=${3:?the unpacked source tree}
    control >"$tree/debian/control.release"
    mv "$tree/debian/control.release" "$tree/debian/control"
    release_changelog >"$tree/debian/changelog.release"
    mv "$tree/debian/changelog.release" "$tree/debian/changelog"
    # A release's upload is not the package's first: its changelog has an entry before,
    # and the first upload's override goes, with the lines that say why.
    perl -0pi -e 's/(?:^#.*\n)*^sobrimex: initial-upload-closes-no-bugs\n//m' "$tree/debian/sobrimex.lintian-overrides"
    ;;
  *) echo "unknown action $action (control, changelog, version or apply)" >&2; exit 1 ;;
esac

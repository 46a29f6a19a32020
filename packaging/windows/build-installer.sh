#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows installer of SOBRIMEX 2.2 on this Debian machine:
#   bash packaging/windows/build-installer.sh [BUILD_FOLDER]      (default: build-windows)
# Steps: Qt for mingw-w64 (cached, scripts/build-qt-mingw.sh); the picture renderer for the
# build machine; the cross build (program, help file, test programs); the staged install
# folder (program, help file, the Qt DLLs and plug-ins and the mingw runtime DLLs it loads);
# makensis, then wixl. The installer is BUILD_FOLDER/sobrimex-2.2-installation.exe (its
# path on the last line), the MSI package BUILD_FOLDER/sobrimex-2.2.msi.
# SOBRIMEX_HOST_BUILD  an existing native build folder whose renderer and runner are reused
# SOBRIMEX_WINDOWS_TESTS=OFF  the program alone, without the test programs
# SOURCE_DATE_EPOCH    the time stamp of every file made (default: the last commit's time)
# SOBRIMEX_SIGN_CERT, SOBRIMEX_SIGN_KEY   a code signing certificate and its key (PEM):
#                      the program, the uninstaller, the installer and the MSI are signed
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH
sign=()
if [ -n "${SOBRIMEX_SIGN_CERT:-}" ] || [ -n "${SOBRIMEX_SIGN_KEY:-}" ]; then
  [ -f "${SOBRIMEX_SIGN_CERT:-}" ] && [ -f "${SOBRIMEX_SIGN_KEY:-}" ] ||
    { echo "SOBRIMEX_SIGN_CERT and SOBRIMEX_SIGN_KEY must both name files" >&2; exit 1; }
  sign=(bash "$root/packaging/windows/sign.sh" "$SOBRIMEX_SIGN_CERT" "$SOBRIMEX_SIGN_KEY")
fi
out=$(realpath -m "${1:-$root/build-windows}")
jobs=${SOBRIMEX_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 8 ] && jobs=8
log() { printf '[build-installer] %s\n' "$*" >&2; }
mkdir -p "$out"

log "Qt for mingw-w64"
qt=$(bash "$root/scripts/build-qt-mingw.sh" | tail -n 1)
[ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || { log "no Qt for mingw-w64 in '$qt'"; exit 1; }

# The renderer draws the pictures with the build machine's Qt and its SVG module; the
# help compiler runs through the build machine's runner.
render=""
run=""
if [ -n "${SOBRIMEX_HOST_BUILD:-}" ] && [ -x "$SOBRIMEX_HOST_BUILD/assets/sobrimex_artwork_render" ] &&
  [ -x "$SOBRIMEX_HOST_BUILD/assets/sobrimex_reproducible_run" ]; then
  render="$SOBRIMEX_HOST_BUILD/assets/sobrimex_artwork_render"
  run="$SOBRIMEX_HOST_BUILD/assets/sobrimex_reproducible_run"
else
  log "picture renderer and help compiler's runner for the build machine"
  cmake -S "$root" -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DSOBRIMEX_TESTS=OFF -DSOBRIMEX_BENCH=OFF \
    >"$out/host-configure.log" 2>&1 || { cat "$out/host-configure.log" >&2; exit 1; }
  cmake --build "$out/host" -j"$jobs" --target sobrimex_artwork_render sobrimex_reproducible_run \
    >"$out/host-build.log" 2>&1 || { tail -n 40 "$out/host-build.log" >&2; exit 1; }
  render="$out/host/assets/sobrimex_artwork_render"
  run="$out/host/assets/sobrimex_reproducible_run"
fi

log "cross build"
# A build configured with another Qt starts again: CMake keeps the Qt it found.
if [ -f "$out/cross/CMakeCache.txt" ] && [ "$(cat "$out/cross/.qt-prefix" 2>/dev/null)" != "$qt" ]; then
  rm -rf "$out/cross"
fi
mkdir -p "$out/cross"
echo "$qt" >"$out/cross/.qt-prefix"
# The linker writes SOURCE_DATE_EPOCH into the program's time stamps: a new one links it anew.
if [ "$(cat "$out/cross/.source-date-epoch" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
  rm -f "$out/cross/shell/sobrimex.exe"
fi
echo "$SOURCE_DATE_EPOCH" >"$out/cross/.source-date-epoch"
# The mingw preset of CMakePresets.json, in this build folder.
SOBRIMEX_QT_MINGW="$qt" SOBRIMEX_ARTWORK_RENDER="$render" cmake -S "$root" --preset mingw -B "$out/cross" \
  -DSOBRIMEX_REPRODUCIBLE_RUN="$run" -DSOBRIMEX_TESTS="${SOBRIMEX_WINDOWS_TESTS:-ON}" \
  >"$out/cross-configure.log" 2>&1 || { cat "$out/cross-configure.log" >&2; exit 1; }
cmake --build "$out/cross" -j"$jobs" >"$out/cross-build.log" 2>&1 || { tail -n 60 "$out/cross-build.log" >&2; exit 1; }

log "staging the installed files"
stage="$out/stage/SOBRIMEX"
rm -rf "$out/stage"
mkdir -p "$stage"
cp "$out/cross/shell/sobrimex.exe" "$stage/"
cp "$out/cross/shell/sobrimex.chm" "$stage/"
# The licence beside the program, with Windows line ends: the installer's licence page
# shows this file, and it stays installed for the user to read.
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"
cp "$out/cross/shell/windows/sobrimex.ico" "$out/stage/"
# Qt's plug-ins the program loads: the Windows platform, the Windows style, JPEG pictures.
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll; do
  mkdir -p "$stage/$(dirname "$plugin")"
  cp "$qt/plugins/$plugin" "$stage/$plugin"
done
# Every DLL these need that is not part of Windows: Qt's own and mingw's runtime.
gxx=x86_64-w64-mingw32-g++-posix
dll_dirs=("$qt/bin" "$(dirname "$($gxx -print-file-name=libstdc++-6.dll)")"
  "$(dirname "$(realpath "$($gxx -print-file-name=libwinpthread-1.dll)")")")
pending=("$stage/sobrimex.exe" "$stage"/*/*.dll)
declare -A seen=()
while [ "${#pending[@]}" -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    for dir in "${dll_dirs[@]}"; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$stage/$dll"
        pending+=("$stage/$dll")
        break
      fi
    done
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

# Qt's own texts (the fields' edit menus, the buttons of Qt's boxes) in French: Qt's
# catalogue, the same file on every system, found through qt.conf beside the program.
catalogue=${SOBRIMEX_QT_CATALOGUE:-/usr/share/qt6/translations/qtbase_fr.qm}
[ -f "$catalogue" ] || { log "no Qt French catalogue at $catalogue (package qt6-translations-l10n)"; exit 1; }
mkdir -p "$stage/translations"
cp "$catalogue" "$stage/translations/qtbase_fr.qm"
cp "$root/packaging/windows/qt.conf" "$stage/qt.conf"

# Stripped as Debian strips its programs and libraries: no symbols, no compiler notes.
find "$stage" -type f \( -name '*.exe' -o -name '*.dll' \) -print0 |
  xargs -0 x86_64-w64-mingw32-strip --remove-section=.comment --remove-section=.note --strip-unneeded

# The installer's pages show the program's own pictures, drawn from its artwork: the
# illustration on the welcome and finish pages (164 x 314), the icon in the header (150 x 57).
pictures="$out/stage-pictures"
mkdir -p "$pictures"
QT_QPA_PLATFORM=offscreen "$render" plain "$root/assets/svg/illustration.svg" "$pictures/illustration.png" 164 223
QT_QPA_PLATFORM=offscreen "$render" plain "$root/assets/svg/sobrimex.svg" "$pictures/icon.png" 48 48
convert "$pictures/illustration.png" -background white -gravity center -extent 164x314 -flatten \
  -type TrueColor BMP3:"$pictures/welcome.bmp"
convert "$pictures/icon.png" -background white -gravity east -extent 150x57 -flatten \
  -type TrueColor BMP3:"$pictures/header.bmp"

# The installer's lists: every staged file to install, the same files to remove, and the
# folders to remove (deepest first), so the uninstaller takes exactly what was installed.
files="$out/stage/files.nsh"
remove="$out/stage/remove-files.nsh"
remove_dirs="$out/stage/remove-dirs.nsh"
: >"$files"
: >"$remove"
: >"$remove_dirs"
(cd "$stage" && find . -type d | sort) | while read -r dir; do
  rel=${dir#./}
  win=${rel//\//\\}
  if [ "$dir" == "." ]; then echo "SetOutPath \"\$INSTDIR\"" >>"$files"; else echo "SetOutPath \"\$INSTDIR\\$win\"" >>"$files"; fi
  (cd "$stage/$dir" && find . -maxdepth 1 -type f | sort) | while read -r f; do
    name=${f#./}
    src="$stage/$rel/$name"
    [ "$dir" == "." ] && src="$stage/$name"
    echo "File \"$src\"" >>"$files"
    if [ "$dir" == "." ]; then echo "Delete \"\$INSTDIR\\$name\"" >>"$remove"; else echo "Delete \"\$INSTDIR\\$win\\$name\"" >>"$remove"; fi
  done
done
(cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
  rel=${dir#./}
  echo "RMDir \"\$INSTDIR\\${rel//\//\\}\"" >>"$remove_dirs"
done
# The installed size the programs list shows: the files' own sizes, whatever the folders'.
size_kb=$(find "$stage" -type f -printf '%s\n' | awk '{ total += $1 } END { printf "%d\n", (total + 1023) / 1024 }')

if [ "${#sign[@]}" -gt 0 ]; then
  log "signing the program"
  "${sign[@]}" "$stage/sobrimex.exe"
fi
# The installers keep the files' times (the installer's pictures are files it unpacks too):
# every file is dated like the sources.
find "$stage" "$pictures" "$out/stage/sobrimex.ico" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

log "makensis"
installer="$out/sobrimex-2.2-installation.exe"
nsis_sign=()
[ "${#sign[@]}" -eq 0 ] ||
  nsis_sign=(-DSIGN_SCRIPT="$root/packaging/windows/sign.sh" -DSIGN_CERT="$SOBRIMEX_SIGN_CERT" -DSIGN_KEY="$SOBRIMEX_SIGN_KEY")
makensis -V2 -DSTAGE="$stage" -DICON="$out/stage/sobrimex.ico" -DFILES="$files" -DREMOVE_FILES="$remove" \
  -DREMOVE_DIRS="$remove_dirs" -DOUTFILE="$installer" -DSIZE_KB="$size_kb" \
  -DWELCOME_BMP="$pictures/welcome.bmp" -DHEADER_BMP="$pictures/header.bmp" -DLICENSE_FILE="$stage/LICENSE.txt" \
  "${nsis_sign[@]}" \
  "$root/packaging/windows/sobrimex.nsi" >"$out/makensis.log" 2>&1 || { cat "$out/makensis.log" >&2; exit 1; }
[ "${#sign[@]}" -eq 0 ] || "${sign[@]}" "$installer"
log "installer: $installer ($(du -h "$installer" | cut -f1))"

# The MSI package for managed deployment. wixl stamps the package with the clock and a
# random package code: it runs on the sources' time (faketime), and its package code is
# then set to one derived from the files (make-wxs.py), so the same files give the same
# bytes.
log "wixl"
msi="$out/sobrimex-2.2.msi"
python3 "$root/packaging/windows/make-wxs.py" "$stage" "$out/stage/sobrimex.ico" 2.2 "$out/stage/sobrimex.wxs"
package_code=$(sed -n 's/.*<Package Id="\([^"]*\)".*/\1/p' "$out/stage/sobrimex.wxs")
clock=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
rm -f "$msi"
(cd "$out/stage" && TZ=UTC faketime -f "$clock" wixl -a x64 -o "$msi" sobrimex.wxs) >"$out/wixl.log" 2>&1 &&
  TZ=UTC faketime -f "$clock" msibuild "$msi" -s "Installation de SOBRIMEX 2.2" SOBRIMEX "x64;1036" "{$package_code}" \
    >>"$out/wixl.log" 2>&1 || { cat "$out/wixl.log" >&2; exit 1; }
[ "${#sign[@]}" -eq 0 ] || "${sign[@]}" "$msi"
log "MSI package: $msi ($(du -h "$msi" | cut -f1))"
echo "$installer"

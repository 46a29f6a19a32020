#!/usr/bin/env bash
# Builds the Windows installer of SOBRIMEX 2.2 on this Debian machine:
#   bash packaging/windows/build-installer.sh [BUILD_FOLDER]      (default: build-windows)
# Steps: Qt for mingw-w64 (cached, scripts/build-qt-mingw.sh); the picture renderer for the
# build machine; the cross build (program, help file, test programs); the staged install
# folder (program, help file, the Qt DLLs and plug-ins and the mingw runtime DLLs it loads);
# makensis. The installer is BUILD_FOLDER/sobrimex-2.2-installation.exe.
# SOBRIMEX_HOST_BUILD  an existing native build folder whose renderer is reused
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "${1:-$root/build-windows}")
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
log() { printf '[build-installer] %s\n' "$*" >&2; }
mkdir -p "$out"

log "Qt for mingw-w64"
qt=$(bash "$root/scripts/build-qt-mingw.sh" | tail -n 1)
[ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] || { log "no Qt for mingw-w64 in '$qt'"; exit 1; }

# The renderer draws the pictures with the build machine's Qt and its SVG module.
render=""
if [ -n "${SOBRIMEX_HOST_BUILD:-}" ] && [ -x "$SOBRIMEX_HOST_BUILD/assets/sobrimex_artwork_render" ]; then
  render="$SOBRIMEX_HOST_BUILD/assets/sobrimex_artwork_render"
else
  log "picture renderer for the build machine"
  cmake -S "$root" -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DSOBRIMEX_TESTS=OFF -DSOBRIMEX_BENCH=OFF \
    >"$out/host-configure.log" 2>&1 || { cat "$out/host-configure.log" >&2; exit 1; }
  cmake --build "$out/host" -j"$jobs" --target sobrimex_artwork_render >"$out/host-build.log" 2>&1 \
    || { tail -n 40 "$out/host-build.log" >&2; exit 1; }
  render="$out/host/assets/sobrimex_artwork_render"
fi

log "cross build"
# A build configured with another Qt starts again: CMake keeps the Qt it found.
if [ -f "$out/cross/CMakeCache.txt" ] && [ "$(cat "$out/cross/.qt-prefix" 2>/dev/null)" != "$qt" ]; then
  rm -rf "$out/cross"
fi
mkdir -p "$out/cross"
echo "$qt" >"$out/cross/.qt-prefix"
cmake -S "$root" -B "$out/cross" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DSOBRIMEX_ARTWORK_RENDER="$render" -DSOBRIMEX_BENCH=OFF \
  >"$out/cross-configure.log" 2>&1 || { cat "$out/cross-configure.log" >&2; exit 1; }
cmake --build "$out/cross" -j"$jobs" >"$out/cross-build.log" 2>&1 || { tail -n 60 "$out/cross-build.log" >&2; exit 1; }

log "staging the installed files"
stage="$out/stage/SOBRIMEX"
rm -rf "$out/stage"
mkdir -p "$stage"
cp "$out/cross/shell/sobrimex.exe" "$stage/"
cp "$out/cross/shell/sobrimex.chm" "$stage/"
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

# The installer's two lists: every staged file to install, and the same files to remove
# (deepest first, then the folders), so the uninstaller takes exactly what was installed.
files="$out/stage/files.nsh"
remove="$out/stage/remove.nsh"
: >"$files"
: >"$remove"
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
  echo "RMDir \"\$INSTDIR\\${rel//\//\\}\"" >>"$remove"
done
size_kb=$(du -sk "$stage" | cut -f1)

log "makensis"
installer="$out/sobrimex-2.2-installation.exe"
makensis -V2 -DSTAGE="$stage" -DICON="$out/stage/sobrimex.ico" -DFILES="$files" -DREMOVE="$remove" -DOUTFILE="$installer" \
  -DSIZE_KB="$size_kb" "$root/packaging/windows/sobrimex.nsi" >"$out/makensis.log" 2>&1 \
  || { cat "$out/makensis.log" >&2; exit 1; }
log "installer: $installer ($(du -h "$installer" | cut -f1))"
echo "$installer"
